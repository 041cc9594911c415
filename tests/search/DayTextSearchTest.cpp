// Searching a daily diary through the side table of its plain text, read in
// ranges on the readers, finds what searching the day table itself found:
// the same rows, fields and order, in every scope and with every condition.
#include "SearchFixture.h"

#include "core/SearchReaders.h"
#include "core/clsDBC.h"
#include "diary/DayTextTable.h"
#include "exchange/clsFind.h"
#include "platform/db/ReaderPool.h"

#include <QSet>
#include <limits>
#include <sqlcipher/sqlite3.h>

namespace {

class DayTextSearchTest : public SearchFixture {
protected:
    static inline const QString kTable = QStringLiteral("ddJournal");

    // Days with words on some, keywords on others, accented and cased text,
    // days in the bin, dates of creation spread over a year, and gaps in the
    // keys where days were deleted; rows of the other panels beside them.
    void SetUp() override
    {
        SearchFixture::SetUp();
        const QStringList words = {QStringLiteral("river"), QStringLiteral("Caf\u00e9"), QStringLiteral("garden"),
                                   QStringLiteral("letters 42"), QStringLiteral("RAIN"), QStringLiteral("market")};
        db::Transaction transaction(db());
        for (int i = 0; i < 120; ++i) {
            const QDate day = QDate(2020, 1, 1).addDays(i * 3);
            QString text = QStringLiteral("Day %1: ").arg(i);
            for (int w = 0; w < words.size(); ++w)
                if ((i + w) % (w + 2) == 0) text += words[w] + QLatin1Char(' ');
            if (i == 77) text += QStringLiteral("zeppelin");
            const QString keywords = i % 11 == 0 ? QStringLiteral("zeppelin trip") : QString();
            addDay(kTable, day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")), text, keywords, i % 13 == 5,
                   day.addDays(i % 4).toString(QStringLiteral("yyyy-MM-dd 08:00:00")));
        }
        db().execute(QStringLiteral("DELETE FROM ddJournal WHERE DayID % 17 = 3"));
        addNote(user, QStringLiteral("river note"), QStringLiteral("{\\rtf1 by the river}"));
        addContact(user, QStringLiteral("Rita River"), QStringLiteral("1 Garden Lane"));
        addList(user, QStringLiteral("Market"), QStringLiteral("market list"));
        addItem(QStringLiteral("ddNotebook"), QStringLiteral("Chapter"), QStringLiteral("garden plans"));
        transaction.commit();
    }

    // Every result row of the window, every column and its tag, in order.
    QStringList shown()
    {
        QStringList all;
        for (int i = 1; i <= count(); ++i) {
            ui::ListItem* item = results().ListItems().Item(i);
            QStringList cells{item->Text()};
            for (int c = 1; c <= 6; ++c) cells << item->SubItems(c);
            all << cells.join(QLatin1Char('|')) + QLatin1Char('#') + item->Tag();
        }
        return all;
    }

    static QStringList recordsOf(std::vector<clsFind::Result> parts)
    {
        QStringList all;
        for (clsFind::Result& part : parts) all += recordsOf(std::move(part));
        return all;
    }
    static QStringList recordsOf(clsFind::Result rows)
    {
        QStringList all;
        if (!rows) return {QStringLiteral("no recordset")};
        for (; !rows->IsEOF(); rows->MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rows->FieldCount(); ++i)
                fields << rows->FieldName(i) + QLatin1Char('=') + rows->Fields(i).asText() + QLatin1Char(':') +
                              QString::number(static_cast<int>(rows->Fields(i).kind()));
            all << fields.join(QLatin1Char('|'));
        }
        return all;
    }

    static inline const QStringList kTexts = {
        QStringLiteral("zeppelin"), QStringLiteral("river"), QStringLiteral("caf\u00c9"), QStringLiteral("quagmire"),
        QStringLiteral("l?tters #2"), QStringLiteral("[m-r]ain"), QStringLiteral("day 1*"), QString()};

    // The window's results for every scope and text.
    std::vector<QStringList> throughTheWindow(const QStringList& texts = kTexts)
    {
        std::vector<QStringList> found;
        for (const QString& scope : {frmSearch::kAllData, frmSearch::kAllDiaries, QStringLiteral("Journal")})
            for (const QString& text : texts) {
                search(text, scope);
                found.push_back(shown());
                found.back().prepend(scope + QLatin1Char(':') + text + QLatin1Char(':') + status());
            }
        return found;
    }

    // The diary's search alone, with each date condition.
    std::vector<QStringList> withDates()
    {
        using C = FindDateClause;
        const QDate day(2020, 6, 1);
        const FindClause conditions[] = {
            {},
            C{C::Field::DateCreated, C::Compare::EqualTo, QDate(2020, 1, 5)},
            C{C::Field::DateCreated, C::Compare::EarlierThan, day},
            C{C::Field::DateCreated, C::Compare::LaterThan, day},
            C{C::Field::DateUpdated, C::Compare::EqualTo, QDate(2026, 3, 5)},
            C{C::Field::DateUpdated, C::Compare::LaterThan, QDate(2026, 3, 5)},
        };
        std::vector<QStringList> found;
        clsFind find;
        for (const FindClause& created : conditions)
            for (const QString& text : {QStringLiteral("river"), QStringLiteral("zeppelin")}) {
                found.push_back(recordsOf(find.SearchDiary(kTable, text, false, created, {})));
                found.push_back(recordsOf(find.SearchDiary(kTable, text, false, {}, created)));
                found.push_back(recordsOf(find.SearchDiaryInRanges(kTable, text, false, created, {})));
                found.push_back(recordsOf(find.SearchDiaryInRanges(kTable, text, false, {}, created)));
            }
        return found;
    }
};

TEST_F(DayTextSearchTest, EveryScopeAndConditionFindsTheSameWhenTheSideTableIsRead)
{
    open();
    ASSERT_FALSE(DayTextTable::IsAttached(db(), kTable)) << "the table as an earlier version made it";
    const std::vector<QStringList> windowBefore = throughTheWindow();
    const std::vector<QStringList> datesBefore = withDates();

    ASSERT_TRUE(DayTextTable::Attach(db(), kTable));
    const std::vector<QStringList> windowAfter = throughTheWindow();
    const std::vector<QStringList> datesAfter = withDates();

    ASSERT_EQ(windowAfter.size(), windowBefore.size());
    for (size_t i = 0; i < windowBefore.size(); ++i) EXPECT_EQ(windowAfter[i], windowBefore[i]);
    ASSERT_EQ(datesAfter.size(), datesBefore.size());
    for (size_t i = 0; i < datesBefore.size(); ++i) EXPECT_EQ(datesAfter[i], datesBefore[i]);
    // The cases find something, and not everything.
    EXPECT_GT(windowBefore[0].size(), 5);
    EXPECT_LT(windowBefore[0].size(), 60);
    EXPECT_GT(datesBefore[0].size(), 5);

    // The search read the side table, over several readers.
    ASSERT_NE(SearchReaders::Get(), nullptr);
    EXPECT_GT(SearchReaders::Get()->size(), 1);
    EXPECT_GT(clsFind().SearchDiaryInRanges(kTable, QStringLiteral("river"), false).size(), 1u);
    db().execute(QStringLiteral("UPDATE DayText_ddJournal SET PackedText = 'only beside' WHERE DayID = 9"));
    search(QStringLiteral("only beside"), QStringLiteral("Journal"));
    EXPECT_EQ(count(), 1);
}

TEST_F(DayTextSearchTest, DaysKeyedAtBothEndsOfTheKeysAreFoundOnceEach)
{
    // Another writer stored days under the smallest and the largest keys
    // there are, beside the fixture's days.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    ASSERT_TRUE(DayTextTable::Attach(db(), kTable));
    const qint64 keys[] = {kMin, kMin + 1, kMax - 1, kMax};
    for (int i = 0; i < 4; ++i) {
        const qint64 day = addDay(kTable, QDate(2031, 5, 1 + i).toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
                                  QStringLiteral("The lighthouse, far out. By the river."));
        db().execute(QStringLiteral("UPDATE ddJournal SET DayID = ? WHERE DayID = ?"), {keys[i], day});
    }
    ASSERT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM DayText_ddJournal WHERE DayID IN (?, ?, ?, ?)"),
                          {keys[0], keys[1], keys[2], keys[3]})
                  .toLong(),
              4);
    const long riverDays = db().scalar(QStringLiteral("SELECT count(*) FROM ddJournal WHERE PendingDelete = 0 AND "
                                                      "(CleanText LIKE '%river%' OR Caption LIKE '%river%')"))
                               .toLong();
    ASSERT_GT(riverDays, 10);

    // In ranges on the readers, through the window, and whole on the program's connection.
    open();
    for (const auto& [text, days] : {std::pair{QStringLiteral("lighthouse"), 4L}, std::pair{QStringLiteral("river"), riverDays}}) {
        SCOPED_TRACE(text.toStdString());
        search(text, QStringLiteral("Journal"));
        QStringList found;
        for (int i = 1; i <= count(); ++i) found << results().ListItems().Item(i)->Tag();
        EXPECT_EQ(found.size(), days);
        EXPECT_EQ(QSet<QString>(found.begin(), found.end()).size(), found.size()) << "no day twice";
        EXPECT_EQ(recordsOf(clsFind().SearchDiaryInRanges(kTable, text, false)).size(), days);
        EXPECT_EQ(recordsOf(clsFind().SearchDiary(kTable, text, false)).size(), days);
    }
    const QStringList lighthouse = recordsOf(clsFind().SearchDiaryInRanges(kTable, QStringLiteral("lighthouse"), false));
    for (const qint64 key : keys)
        EXPECT_EQ(lighthouse.filter(QStringLiteral("DayID=%1:").arg(key)).size(), 1) << key;
}

TEST_F(DayTextSearchTest, AHundredYearsOfDaysAreFoundAlikeInEveryScope)
{
    // 36,500 days after the fixture's: a rare word, an accented one in
    // another case, keywords now and then, days in the bin, and deleted days
    // leaving gaps in the keys the ranges are split on.
    {
        db::Transaction transaction(db());
        const QDate first(1930, 1, 1);
        for (int i = 0; i < 36500; ++i) {
            QString text = QStringLiteral("Day %1 of the years, by the water.").arg(i);
            if (i % 997 == 0) text += QStringLiteral(" A zeppelin passed.");
            if (i % 131 == 0) text += QStringLiteral(" Caf\u00e9 at noon.");
            addDay(kTable, first.addDays(i).toString(QStringLiteral("yyyy-MM-dd 00:00:00")), text,
                   i % 1009 == 0 ? QStringLiteral("zeppelin") : QString(), i % 601 == 0,
                   first.addDays(i).toString(QStringLiteral("yyyy-MM-dd 09:00:00")));
        }
        db().execute(QStringLiteral("DELETE FROM ddJournal WHERE DayID % 1000 BETWEEN 500 AND 520"));
        transaction.commit();
    }
    const QStringList texts = {QStringLiteral("zeppelin"), QStringLiteral("CAF\u00c9"), QStringLiteral("quagmire"),
                               QStringLiteral("day 3#9*")};
    open();
    click(win().chkPreviewResults);
    const std::vector<QStringList> before = throughTheWindow(texts);
    ASSERT_TRUE(DayTextTable::Attach(db(), kTable));
    const std::vector<QStringList> after = throughTheWindow(texts);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
    // Each search found days, and the last one read them in ranges.
    EXPECT_GT(before[0].size(), 40);
    EXPECT_GT(before[3].size(), 100);
    EXPECT_GT(clsFind().SearchDiaryInRanges(kTable, QStringLiteral("zeppelin"), false).size(), 1u);
}

TEST_F(DayTextSearchTest, APreviewOfALongDayStartsWhereTheTextIsFoundAsBefore)
{
    // A long day with the word far in, in another case and after a line
    // break; a day whose plain text begins as rich text does (it is the
    // text it is); a day found by its keywords only.
    const QString filler = QStringLiteral("We walked along the quiet morning. ").repeated(60);
    const struct {
        QString text;
        QString keywords;
        QString preview;
    } days[] = {
        {filler + QStringLiteral("Then the\r\nOBSERVATORY came in sight, white on the hill."), QString(),
         QStringLiteral("OBSERVATORY came in sight")},
        {QStringLiteral("{\\rtf1\\ansi Before the observatory\\par}"), QString(),
         QStringLiteral("observatory\\par}")},
        {filler, QStringLiteral("observatory visit"), QStringLiteral("We walked along the quiet")},
    };
    for (int i = 0; i < 3; ++i)
        addDay(kTable, QDate(2030, 1, 1 + i).toString(QStringLiteral("yyyy-MM-dd 00:00:00")), days[i].text,
               days[i].keywords);
    ASSERT_TRUE(DayTextTable::Attach(db(), kTable));
    frmSearch& w = open();
    click(w.chkPreviewResults);
    search(QStringLiteral("observatory"), QStringLiteral("Journal"));
    ASSERT_EQ(count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results().ListItems().Item(i + 1)->SubItems(2), days[i].preview);
    }
}

TEST_F(DayTextSearchTest, ClosingTheWindowGivesBackTheSearchsMemory)
{
    ASSERT_TRUE(DayTextTable::Attach(db(), kTable));
    for (int i = 0; i < 400; ++i)
        addDay(kTable, QDate(2001, 1, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
               QString(3000, QLatin1Char('x')));
    const sqlite3_int64 idle = sqlite3_memory_used();
    open();
    search(QStringLiteral("zeppelin"));
    ASSERT_GT(count(), 0);
    EXPECT_GT(sqlite3_memory_used(), idle + 1024 * 1024) << "the readers hold the text they read";
    win().Unload(ui::UnloadMode::User);
    QCoreApplication::processEvents();
    EXPECT_LT(sqlite3_memory_used(), idle + 256 * 1024);
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA cache_size")).toLong(), -2000);
}

} // namespace
