#ifndef TENARAI_TESTS_RECORDSUPPORT_H
#define TENARAI_TESTS_RECORDSUPPORT_H

// What the tests of the record in the window share.
#include "FormFixture.h"
#include "practice/ElapsedTime.h"

// What the sqlite3 shell, an independent reader, finds in the window's record.
inline QString Sql(const TFormFixture& f, const QString& statement)
{
    QString out;
    RunTool("sqlite3", {"-batch", f.DataHome() + "/tenarai/history.sqlite", statement}, &out);
    return out.trimmed();
}

// Drawings of `ms` each, finished with "Next".
inline void Draw(TFormFixture& f, int drawings, int ms = 1000)
{
    for (int i = 0; i < drawings; ++i) {
        f.Stroke(QPoint(100, 100 + 7 * i), QPoint(300, 100 + 7 * i));
        f.Clock.Advance(ms);
        QTRY_COMPARE(f.Text("DrawTimeText"), ElapsedTimeText(ms));
        f.Click("Next");
    }
}

#endif
