// The goals section of the welcome page.
#include "periphery/clsPlumeToday.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/OleColor.h"

#include <QColor>

namespace {

constexpr int kGoalsIndentTwips = 700;

// Text as rich text: the control characters escaped, characters beyond
// ASCII as Unicode escapes, line breaks as blanks (a name is one line).
QByteArray escaped(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out.append('\\').append(static_cast<char>(u));
        } else if (u == '\r' || u == '\n' || u == '\t') {
            out.append(' ');
        } else if (u >= 0x20 && u < 0x80) {
            out.append(static_cast<char>(u));
        } else if (u >= 0x20) {
            out.append("\\u").append(QByteArray::number(static_cast<qint16>(u))).append('?');
        }
    }
    return out;
}

QByteArray colorEntry(const QColor& c)
{
    return "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
           QByteArray::number(c.blue()) + ';';
}

} // namespace

// The document is written straight as rich text, as the hidden box would
// save it: Times New Roman 10 pt, bulleted paragraphs indented 700 twips,
// one per goal (red when overdue, black otherwise), then, unbulleted, the
// faint closing line after a gap of empty lines. Writing it directly spares
// the page one round through the rich-text engine, which for many goals is
// most of the page's cost.
QString clsPlumeToday::GetNearingGoals()
{
    const char* source = "clsPlumeToday.GetNearingGoals";
    const long days = gDateOptions ? gDateOptions->GoalsAheadDays() : 0;
    const QString none = QStringLiteral("No goals coming due in the next %1 days.").arg(days);
    QString result;
    const auto step = [&](const std::function<void()>& run) {
        try {
            run();
        } catch (const std::exception& e) {
            // The plain sentence stands until the document replaces it.
            result = none;
            if (gErrors) gErrors->ErrorRaise(999, QString::fromLatin1(source), none, true, ErrorInfo::from(e));
        }
    };

    // Colours 1 red, 2 black, 3 the faint closing line (the button face).
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
                     "{\\f1\\fnil\\fcharset2 Symbol;}}{\\colortbl ;";
    rtf += colorEntry(QColor(255, 0, 0)) + colorEntry(QColor(0, 0, 0)) +
           colorEntry(ui::oleColor(ui::kSystemButtonFace)) + "}\n";
    const QByteArray indent = "\\li" + QByteArray::number(kGoalsIndentTwips) + "\\f0\\fs20";
    const QByteArray bullet = "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}" + indent;

    const QDate now = os::Clock::now().date();
    std::unique_ptr<db::Recordset> rs;
    step([&] {
        if (!gDBC || !gUserOptions) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
        // Due on or before the limit, overdue ones of any age included; not
        // finished (3), not cancelled (4), not in the recycle bin. Goals
        // due alike keep the order they were made in.
        rs = gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM Goal_Manager WHERE UserID = ? AND PendingDelete = 0 "
                                               "AND DateDue <= ? AND Status <> 4 AND Status <> 3 "
                                               "ORDER BY DateDue, EntryID"),
                                true, {gUserOptions->UserID(), now.addDays(days)});
        if (!rs) throw NumberedError(3, QStringLiteral("The goals could not be read."));
    });
    // The empty lines before the closing line; the sentence for no goals
    // is the first of them.
    int gap = 8;
    step([&] {
        if (!rs) return;
        if (rs->IsEOF()) {
            // Bullets are off again at the end of the sentence.
            rtf += "\\pard" + indent + "\\cf2 " + escaped(none);
            gap = 7;
            return;
        }
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QDateTime due = rs->Fields(QStringLiteral("DateDue")).toDateTime();
            const qint64 d = now.daysTo(due.date());
            const QString line = QStringLiteral("  The Goal entitled \"") +
                                 rs->Fields(QStringLiteral("GoalName")).asText() +
                                 QStringLiteral("\" has a due date of ") + os::generalDate(due) +
                                 (d < 0 ? QStringLiteral(" and is past due by %1 days.").arg(-d)
                                        : QStringLiteral(" and comes due in %1 days.").arg(d));
            rtf += bullet + (d < 0 ? "\\cf1 " : "\\cf2 ") + escaped(line) + "\\par\n";
        }
        rtf += "\\pard" + indent + ' ';
    });
    step([&] {
        if (rs) rs->Close();
    });
    step([&] {
        rtf += "\\cf3";
        for (int i = 0; i < gap; ++i) rtf += "\\par\n";
        rtf += escaped(QStringLiteral("generated by Quillory ") + os::generalDate(os::Clock::now())) + "}";
        result = QString::fromLatin1(rtf);
    });
    return result;
}
