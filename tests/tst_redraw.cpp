#include "FormFixture.h"
#include "HistorySupport.h"
#include "app/Application.h"
#include "history/Database.h"
#include "references/ReferenceImage.h"

#include <QMenu>
#include <QSet>

namespace {
const QList<QColor> kColours{Qt::red,      Qt::green,   Qt::blue,       Qt::yellow,    Qt::cyan,
                             Qt::magenta, Qt::darkRed, Qt::darkGreen, Qt::darkBlue, Qt::darkYellow};

// A record in which the pictures 0 to 3 of the folder went wrong three days ago and 4 to 9 went
// well: 0 to 3 are due today.
void RecordPictures(const QString& file, const QTemporaryDir& refs)
{
    THistoryDatabase db(file);
    TPracticeRecord p;
    p.SavedUtc = QDateTime(kNow.date().addDays(-3), QTime(10, 0), Qt::UTC);
    p.Drawings = int(kColours.size());
    p.ResultFolder = "/r";
    p.Stamp = "20240304_100000";
    for (int i = 0; i < kColours.size(); ++i) {
        const QString path = refs.filePath(QString("%1.png").arg(i));
        TDrawingRecord d{i + 1, 1000, {}, path, 1, i, 0.0, 0.0, i < 4 ? 40.0 : 90.0, QString::fromLatin1(ContentHash(path))};
        d.Method = MeasureMethod;
        p.DrawingRows.append(d);
    }
    db.Record(p);
}
} // namespace

class TestRedraw : public QObject
{
    Q_OBJECT

private slots:
    // The pictures that went wrong and are due, those whose files are there: the entry counts
    // them, choosing it shows exactly those, and the one whose file is gone is said once.
    void duePicturesAgain()
    {
        TFormFixture f;
        QTemporaryDir refs;
        for (int i = 0; i < kColours.size(); ++i) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(kColours[i]);
            QVERIFY(picture.save(refs.filePath(QString("%1.png").arg(i))));
        }
        QCOMPARE(f.Command("RedrawCommand")->text(), "描き直し…");
        f.Form.reset();
        RecordPictures(f.DataHome() + "/tenarai/history.sqlite", refs);
        QVERIFY(QFile::remove(refs.filePath("3.png")));
        f.Restart();
        QTRY_COMPARE(f.Command("RedrawCommand")->text(), "描き直し（3枚）…");

        f.Command("RedrawCommand")->trigger();
        QTRY_COMPARE(f.Dialogs.Log.Messages, QStringList{"見つからない画像が1枚あります"});
        TReferenceWindow* window = f.Form->ReferenceWindow();
        QTRY_VERIFY(window && !window->View().isNull());
        QSet<QRgb> seen;
        for (int i = 0; i < 6; ++i) {
            const QImage shown = window->View();
            seen << shown.pixel(shown.width() / 2, shown.height() / 2);
            f.Command("SkipReferenceCommand")->trigger();
            QTRY_VERIFY(window->View() != shown);
        }
        QCOMPARE(seen, (QSet<QRgb>{kColours[0].rgb(), kColours[1].rgb(), kColours[2].rgb()}));

        // Counted again when the menu opens after the record has changed: a save, and another
        // file gone.
        QVERIFY(QFile::remove(refs.filePath("2.png")));
        f.Stroke(QPoint(100, 100), QPoint(300, 100));
        f.Click("Next");
        f.Click("Finish");
        QTRY_COMPARE(Sql(f.DataHome() + "/tenarai/history.sqlite", "SELECT count(*) FROM practice"), "2");
        auto* menu = f.Form->findChild<QMenu*>("ProgramMenu");
        menu->popup(QPoint(10, 10));
        QTRY_COMPARE(f.Command("RedrawCommand")->text(), "描き直し（2枚）…");
        menu->close();
    }

    // "描いた回数の少ない順", off at first and remembered once on, deals the picture never drawn
    // before the ten drawn once.
    void leastDrawnFirst()
    {
        TFormFixture f;
        QTemporaryDir refs;
        for (int i = 0; i <= kColours.size(); ++i) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(i < kColours.size() ? kColours[i] : Qt::white);
            QVERIFY(picture.save(refs.filePath(QString("%1.png").arg(i))));
        }
        f.Form->OpenReferences(refs.path(), false);
        QTRY_VERIFY(f.Form->ReferenceWindow());
        QAction* entry = f.Form->ReferenceWindow()->findChild<QAction*>("LeastDrawnCommand");
        QCOMPARE(entry->text(), "描いた回数の少ない順");
        QVERIFY(entry->isCheckable() && !entry->isChecked());
        entry->setChecked(true);

        f.Form.reset();
        RecordPictures(f.DataHome() + "/tenarai/history.sqlite", refs);
        f.Restart();
        f.Form->OpenReferences(refs.path(), false);
        TReferenceWindow* window = f.Form->ReferenceWindow();
        QVERIFY(window->findChild<QAction*>("LeastDrawnCommand")->isChecked());
        QTRY_VERIFY(!window->View().isNull());
        QCOMPARE(window->View().pixelColor(window->View().rect().center()), QColor(Qt::white));
    }

    // Nothing due: the command says so and changes nothing.
    void nothingDue()
    {
        TFormFixture f;
        f.Command("RedrawCommand")->trigger();
        QTRY_COMPARE(f.Dialogs.Log.Messages, QStringList{"描き直す画像はありません"});
        QVERIFY(!f.Form->ReferenceWindow() || !f.Form->ReferenceWindow()->isVisible());
    }
};

int main(int argc, char** argv)
{
    TApplication::PrepareStart();
    TApplication app(argc, argv);
    TestRedraw test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_redraw.moc"
