/*
 * Exports notes with clsIO::ExportToOutlookNotes and checks the calendar file both as raw bytes
 * and as the memos libical reads from it. A test first queues the Save dialog's answer in hook_,
 * then exports, then looks into the out folder; without a queued answer the dialog counts as
 * cancelled. The folding of long lines is also tested directly on clsOutlook, where the single
 * lines can be measured.
 */
#include "exchange/clsIO.h"
#include "exchange/clsOutlook.h"
#include "support/AccountFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libical/ical.h>
}

namespace {

// One memo as a calendar program reads it back.
struct Memo {
    QString summary;
    QString description;
    // Stays empty when the memo has no COLOR property.
    QString color;
    bool categories = false;
};

// The memos of a calendar file, parsed by libical, in their order; nothing
// when the file is no calendar.
std::optional<std::vector<Memo>> memosOf(const QByteArray& bytes)
{
    // The parsed tree belongs to this function, so each way out has to free it.
    icalcomponent* calendar = icalparser_parse_string(bytes.constData());
    if (!calendar || icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT) {
        if (calendar) icalcomponent_free(calendar);
        return std::nullopt;
    }
    std::vector<Memo> memos;
    // The position of this walk is kept inside the calendar component, so a second walk over the
    // same calendar within the loop would disturb it.
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VJOURNAL_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VJOURNAL_COMPONENT)) {
        Memo memo;
        // libical keeps ownership of the returned text. fromUtf8 copies it, so the memos outlive
        // the calendar, and it turns a missing property's null into an empty string.
        memo.summary = QString::fromUtf8(icalcomponent_get_summary(c));
        memo.description = QString::fromUtf8(icalcomponent_get_description(c));
        if (icalproperty* color = icalcomponent_get_first_property(c, ICAL_COLOR_PROPERTY))
            memo.color = QString::fromUtf8(icalproperty_get_color(color));
        memo.categories = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY) != nullptr;
        memos.push_back(memo);
    }
    icalcomponent_free(calendar);
    return memos;
}

class NotesCalendarTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        out = temp_.path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out));
    }
    QString target(const QString& name) const { return out + QLatin1Char('/') + name; }
    // Call this before the export. The name is what the user would type, with or without its
    // ending.
    void answerSave(const QString& name) { hook_.fileAnswers.push_back(ui::FileDialogAnswer{target(name), 1}); }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        // The marker keeps a file that can't be opened from passing as an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Hidden files count too, so a scratch file whose name begins with a dot would show. Folders
    // are not listed.
    QStringList filesInOut() const { return QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QString out;
};

TEST_F(NotesCalendarTest, ChosenNotesBecomeYellowMemosInTheirOrder)
{
    // Holds both kinds of line end, the three characters the format escapes (semicolon, comma and
    // backslash), and letters of two and three UTF-8 bytes.
    const QString shopping = QStringLiteral("Shopping; today\r\nmilk, eggs\\bread\nand \u00e9clairs \u20ac");
    // The notes' plain texts, as the panel gives them: one that begins as
    // rich text does is still the text it is.
    const QStringList notes{shopping, QStringLiteral("Call Ann"), QStringLiteral("{\\rtf1\\ansi Rich \\b note\\b0}")};
    answerSave(QStringLiteral("memos"));
    clsIO().ExportToOutlookNotes(notes);

    ASSERT_EQ(hook_.fileRequests.size(), 1u);
    EXPECT_EQ(hook_.fileRequests[0].kind, ui::FileDialogRequest::Kind::Save);
    EXPECT_TRUE(hook_.fileRequests[0].filter.contains(QStringLiteral("*.ics")));
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("memos.ics")}) << "the ending is added";

    const QByteArray bytes = bytesOf(target(QStringLiteral("memos.ics")));
    const auto memos = memosOf(bytes);
    ASSERT_TRUE(memos.has_value());
    ASSERT_EQ(memos->size(), 3u);
    // The summary is the note's first line alone, while the description repeats that line and goes
    // on with the rest.
    EXPECT_EQ((*memos)[0].summary, QStringLiteral("Shopping; today"));
    EXPECT_EQ((*memos)[0].description, QStringLiteral("Shopping; today\nmilk, eggs\\bread\nand \u00e9clairs \u20ac"));
    EXPECT_EQ((*memos)[1].summary, QStringLiteral("Call Ann"));
    EXPECT_EQ((*memos)[1].description, QStringLiteral("Call Ann"));
    EXPECT_EQ((*memos)[2].description, QStringLiteral("{\\rtf1\\ansi Rich \\b note\\b0}"));
    for (const Memo& memo : *memos) {
        EXPECT_EQ(memo.color, QStringLiteral("yellow"));
        EXPECT_FALSE(memo.categories);
    }
    // The text as the format escapes it, every line ending with CR LF.
    EXPECT_TRUE(bytes.contains("DESCRIPTION:Shopping\\; today\\nmilk\\, eggs\\\\bread\\nand \xC3\xA9" "clairs \xE2\x82\xAC\r\n"));
    EXPECT_TRUE(bytes.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
    EXPECT_TRUE(bytes.endsWith("END:VCALENDAR\r\n"));
    // Each CR LF contains one LF, so equal counts mean that no LF stands without its CR.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
}

// Long lines are folded after 75 octets, never inside a character, and
// read back whole.
TEST_F(NotesCalendarTest, LongLinesFoldAt75OctetsBetweenCharacters)
{
    // The leading letters move the text by 0 to 3 octets, so the limit falls at different places
    // in the characters of two, three and four octets.
    for (const int shift : {0, 1, 2, 3}) {
        const QString note = QString(shift, QLatin1Char('x')) +
                             QStringLiteral("\u00e9\u20ac\U0001F600 long memo text ").repeated(20) + QStringLiteral("end");
        const QByteArray folded = clsOutlook::FoldedLine(QStringLiteral("DESCRIPTION:") + clsOutlook::EscapedText(note));
        QByteArray unfolded;
        // Dropping the last CR LF keeps split from giving an empty piece at the end. The inner
        // lines still carry their CR, which is checked and removed below.
        const QList<QByteArray> lines = folded.chopped(2).split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (i + 1 < lines.size()) {
                ASSERT_TRUE(line.endsWith('\r')) << shift;
                line.chop(1);
            }
            // Measured after the CR is gone but before the leading space is: the space counts
            // towards the 75 octets, the line end does not.
            EXPECT_LE(line.size(), 75) << shift << " line " << i;
            if (i > 0) {
                ASSERT_TRUE(line.startsWith(' ')) << shift;
                line.remove(0, 1);
            }
            // Each part is whole characters.
            EXPECT_EQ(QString::fromUtf8(line).toUtf8(), line) << shift << " line " << i;
            EXPECT_FALSE(QString::fromUtf8(line).contains(QChar::ReplacementCharacter)) << shift << " line " << i;
            unfolded += line;
        }
        // With no shift the line has 12 + 20 * 25 + 3 = 515 octets, which needs seven lines of at
        // most 75.
        EXPECT_GT(lines.size(), 5) << shift;
        // The note can be compared unescaped because it has no comma, semicolon, backslash or line
        // break.
        EXPECT_EQ(QString::fromUtf8(unfolded), QStringLiteral("DESCRIPTION:") + note) << shift;

        answerSave(QStringLiteral("long.ics"));
        clsIO().ExportToOutlookNotes(QStringList{note});
        const auto memos = memosOf(bytesOf(target(QStringLiteral("long.ics"))));
        ASSERT_TRUE(memos && memos->size() == 1u) << shift;
        EXPECT_EQ(memos->front().description, note) << shift;
    }
    // A line of 75 octets stays whole; one more folds.
    EXPECT_EQ(clsOutlook::FoldedLine(QString(75, QLatin1Char('a'))), QByteArray(75, 'a') + "\r\n");
    // The 76th letter moves to a second line behind the space that marks a continuation.
    EXPECT_EQ(clsOutlook::FoldedLine(QString(76, QLatin1Char('a'))), QByteArray(75, 'a') + "\r\n a\r\n");
}

TEST_F(NotesCalendarTest, NoNoteOrNoFileWritesNothingAndAFailedWriteIsShown)
{
    clsIO().ExportToOutlookNotes(std::nullopt);
    clsIO().ExportToOutlookNotes(QStringList{});
    EXPECT_TRUE(hook_.fileRequests.empty()) << "nothing chosen, nothing asked";

    // The Save dialog cancelled.
    clsIO().ExportToOutlookNotes(QStringList{QStringLiteral("a")});
    // The count runs from the start of the test, so this is the first request of the three calls.
    // No answer was queued for it.
    EXPECT_EQ(hook_.fileRequests.size(), 1u);
    EXPECT_TRUE(filesInOut().isEmpty());
    EXPECT_TRUE(hook_.messages.empty());

    // A file that cannot be written: the old one stays, the user is told.
    QFile old(target(QStringLiteral("kept.ics")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // A folder already bears the chosen name, so no file can take its place and the write must
    // fail.
    ASSERT_TRUE(QDir().mkpath(target(QStringLiteral("folder.ics"))));
    answerSave(QStringLiteral("folder.ics"));
    clsIO().ExportToOutlookNotes(QStringList{QStringLiteral("a")});
    ASSERT_EQ(hook_.messages.size(), 1u);
    // The mask lets other style bits, such as those for buttons, stand beside vbCritical.
    EXPECT_EQ(hook_.messages[0].style & ui::vbCritical, ui::vbCritical);
    EXPECT_TRUE(QFileInfo(target(QStringLiteral("folder.ics"))).isDir());
    EXPECT_EQ(bytesOf(target(QStringLiteral("kept.ics"))), QByteArray("old"));
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsIO.ExportToOutlookNotes")));
}

} // namespace
