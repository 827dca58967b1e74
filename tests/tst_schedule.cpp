// The re-drawing schedule from the learner's own record.
#include "history/Schedule.h"

#include <QtTest>

class TestSchedule : public QObject
{
    Q_OBJECT

private slots:
    // The learner's own norms: the median agreement, the upper quartiles of the errors.
    void norms()
    {
        QCOMPARE(Schedule::Median({4, 1, 3, 2}), 2.5);
        QCOMPARE(Schedule::UpperQuartile({4, 1, 3, 2}), 3.25);
        QVERIFY(!Schedule::NormsOf({}));
        const TLearnerNorms norms =
            *Schedule::NormsOf({{{}, 50, -12, 1}, {{}, 70, 4, -8}, {{}, 60, 2, 2}, {{}, 80, 0, 4}});
        QCOMPARE(norms.MedianAgreementPct, 65.0);
        QCOMPARE(norms.WorstAspectPct, 6.0); // |−12|, 4, 2, 0
        QCOMPARE(norms.WorstTiltDeg, 5.0);   // 1, |−8|, 2, 4
    }

    // When a picture is next due, from its drawings (day, agreement, proportion, tilt), against
    // norms of a median agreement of 60 %, and worst quarters from 10 % and 5°.
    void schedule_data()
    {
        using D = TPictureDrawing;
        const QDate d(2026, 11, 1);
        QTest::addColumn<QList<TPictureDrawing>>("drawings");
        QTest::addColumn<QDate>("due"); // invalid: not in the schedule
        QTest::newRow("never drawn") << QList<D>{} << QDate();
        QTest::newRow("drawn well") << QList<D>{{d, 70, 2, 1}} << QDate();
        QTest::newRow("agreement below the median") << QList<D>{{d, 50, 0, 0}} << d.addDays(1);
        QTest::newRow("tilt among the worst") << QList<D>{{d, 70, 0, -6}} << d.addDays(1);
        QTest::newRow("proportion among the worst") << QList<D>{{d, 70, 10, 0}} << d.addDays(1);
        QTest::newRow("one good re-drawing") << QList<D>{{d, 50, 0, 0}, {d.addDays(1), 65, 0, 0}} << d.addDays(4);
        QTest::newRow("four good re-drawings")
            << QList<D>{{d, 50, 0, 0}, {d.addDays(1), 65, 0, 0}, {d.addDays(4), 70, 0, 0},
                        {d.addDays(11), 70, 0, 0}, {d.addDays(25), 70, 0, 0}}
            << d.addDays(55);
        QTest::newRow("good after the longest gap: learned")
            << QList<D>{{d, 50, 0, 0},           {d.addDays(1), 65, 0, 0},  {d.addDays(4), 70, 0, 0},
                        {d.addDays(11), 70, 0, 0}, {d.addDays(25), 70, 0, 0}, {d.addDays(55), 70, 0, 0}}
            << QDate();
        QTest::newRow("a bad re-drawing starts again")
            << QList<D>{{d, 50, 0, 0}, {d.addDays(1), 65, 0, 0}, {d.addDays(4), 40, 0, 0}} << d.addDays(5);
        QTest::newRow("re-drawn early, the gap still grows")
            << QList<D>{{d, 50, 0, 0}, {d, 61, 0, 0}, {d.addDays(1), 61, 0, 0}} << d.addDays(8);
    }
    void schedule()
    {
        QFETCH(QList<TPictureDrawing>, drawings);
        QFETCH(QDate, due);
        const std::optional<QDate> next = Schedule::NextDue(drawings, {60, 10, 5});
        QCOMPARE(next.value_or(QDate()), due);
    }
};

QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
