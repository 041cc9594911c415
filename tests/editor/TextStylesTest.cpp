/*
 * Exercises the text style collection on its own, then as the loader fills it from TEXT_STYLES
 * rows. The collection tests build a local clsTextStyles and look at order, keys, error numbers
 * and the changed flag. The loader tests insert rows for one account, call GetTextStyles and read
 * the result from the global gTextStyles, which the repaint test then copies into a combo. The
 * last test reaches the same load through login and the main window's initialisation. Expected
 * failures are read either as a number from failureOf or as text in error.log, depending on
 * whether the call throws or logs.
 */
#include "accounts/clsLoginClass.h"
#include "accounts/clsNewAccount.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "diary/clsDiaryMgr.h"
#include "editor/clsFillDropDowns.h"
#include "editor/clsTextStyles.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Database.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "support/AccountFixture.h"

#include <functional>

namespace {

// The number a collection failure carries, or 0 when the call did not fail.
long failureOf(const std::function<void()>& call)
{
    // Only NumberedError is turned into a number; an exception of another type passes through and
    // fails the test that made the call.
    try {
        call();
    } catch (const NumberedError& e) {
        return e.number();
    }
    return 0;
}

// Names come out in the collection's own iteration order, so comparing the list checks order as
// well as content.
QStringList namesOf(const clsTextStyles& styles)
{
    QStringList names;
    for (const auto& style : styles) names << style->StyleName;
    return names;
}

// Adds a style with only its name and key set.
clsTextStyles::Entry addNamed(clsTextStyles& styles, const QString& name, const QString& key)
{
    // The key is separate from the style name: a null key still adds the style, but then no name
    // lookup finds it.
    return styles.Add(false, 0, false, false, false, false, 0, 10, QStringLiteral("Arial"), 0, name, 0, false, key);
}

class TextStyleCollectionTest : public AccountFixture {};

} // namespace

TEST_F(TextStyleCollectionTest, AddPutsEachArgumentInItsOwnProperty)
{
    clsTextStyles styles;
    EXPECT_FALSE(styles.ChangedIs());
    // The numbers 2, 0x123456, 14, 77 and 720 all differ, so a number that landed in another
    // numeric property would show in the checks below.
    const auto made = styles.Add(true, 2, true, false, true, false, 0x123456, 14, QStringLiteral("Courier"), 77,
                                 QStringLiteral("Quote"), 720, true, QStringLiteral("Quote"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(styles.ChangedIs());
    EXPECT_TRUE(made->FontBullet);
    EXPECT_EQ(made->FontAlign, 2);
    EXPECT_TRUE(made->FontStrike);
    EXPECT_FALSE(made->FontUnderline);
    EXPECT_TRUE(made->FontItalics);
    EXPECT_FALSE(made->FontBold);
    EXPECT_EQ(made->FontColor, 0x123456);
    EXPECT_EQ(made->FontSize, 14);
    EXPECT_EQ(made->FontName, "Courier");
    EXPECT_EQ(made->EntryID, 77);
    EXPECT_EQ(made->StyleName, "Quote");
    EXPECT_EQ(made->SelIndent, 720);
    EXPECT_TRUE(made->Protected);
    // Positions count from 1, and Item hands back the very record that Add returned, not a copy.
    EXPECT_EQ(styles.Item(1), made);

    // The opposite flags, so that no two flags can have been swapped unnoticed.
    const auto other = styles.Add(false, 1, false, true, false, true, 0, 8, QString(), 0, QString(), 0, false,
                                  QStringLiteral("x"));
    EXPECT_FALSE(other->FontBullet);
    EXPECT_FALSE(other->FontStrike);
    EXPECT_TRUE(other->FontUnderline);
    EXPECT_FALSE(other->FontItalics);
    EXPECT_TRUE(other->FontBold);
    EXPECT_FALSE(other->Protected);

    // Made without Add or an initialiser, so the zeros and false flags checked here must come from
    // the type itself.
    const clsTextStyle fresh;
    EXPECT_TRUE(fresh.StyleName.isEmpty() && fresh.FontName.isEmpty());
    EXPECT_EQ(fresh.FontSize, 0);
    EXPECT_EQ(fresh.EntryID, 0);
    EXPECT_FALSE(fresh.FontBold || fresh.Protected || fresh.FontBullet);
}

TEST_F(TextStyleCollectionTest, KeysAreCaseBlindAndPositionsFollowInsertion)
{
    clsTextStyles styles;
    const auto zeta = addNamed(styles, QStringLiteral("Zeta"), QStringLiteral("Zeta"));
    const auto normal = addNamed(styles, QStringLiteral("Normal"), QStringLiteral("Normal"));
    const auto loose = addNamed(styles, QStringLiteral("Loose"), QString());  // no key
    EXPECT_EQ(styles.Count(), 3);
    EXPECT_EQ(namesOf(styles), (QStringList{"Zeta", "Normal", "Loose"}));

    for (const char* asked : {"Normal", "normal", "NORMAL", "nOrMaL"}) EXPECT_EQ(styles.Item(asked), normal) << asked;
    EXPECT_EQ(styles.Item(1), zeta);
    EXPECT_EQ(styles.Item(3), loose);
    EXPECT_EQ(failureOf([&] { styles.Item(QStringLiteral("Loose")); }), 5);  // reachable by position only

    struct Case {
        const char* label;
        std::function<void()> call;
        long number;
    };
    // Position and name failures carry different numbers: 9 for a position outside 1 to Count, 5
    // for a name that is not a key. With three styles, 0 and 4 are the nearest positions outside
    // the range.
    const std::vector<Case> failures = {
        {"position 0", [&] { styles.Item(0); }, 9},
        {"position past the end", [&] { styles.Item(4); }, 9},
        {"unknown name", [&] { styles.Item("Heading"); }, 5},
        {"empty name", [&] { styles.Item(QString()); }, 5},
    };
    for (const Case& c : failures) EXPECT_EQ(failureOf(c.call), c.number) << c.label;
    // A failed lookup must not add or drop an entry.
    EXPECT_EQ(styles.Count(), 3);
}

TEST_F(TextStyleCollectionTest, ADuplicateKeyIsLoggedAndLeftOutButStillReturned)
{
    clsTextStyles styles;
    const auto first = addNamed(styles, QStringLiteral("Normal"), QStringLiteral("Normal"));
    // The first Add has already set the flag; clearing it lets the check below show that the
    // rejected Add sets it too.
    styles.SetChangedIs(false);
    const auto second = addNamed(styles, QStringLiteral("NORMAL"), QStringLiteral("NORMAL"));

    // Add does not throw on a duplicate key: the caller gets a separate record that the collection
    // does not hold, while the first one keeps the key. The collision, number 457, shows up only
    // in error.log.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->StyleName, "NORMAL");
    EXPECT_TRUE(styles.ChangedIs());
    EXPECT_EQ(styles.Count(), 1);
    EXPECT_EQ(styles.Item("normal"), first);
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("clsTextStyles.Add"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("457"))) << log.toStdString();
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(TextStyleCollectionTest, RemoveMarksAChangeEvenWhenItFails)
{
    clsTextStyles styles;
    addNamed(styles, QStringLiteral("A"), QStringLiteral("A"));
    const auto b = addNamed(styles, QStringLiteral("B"), QStringLiteral("B"));
    addNamed(styles, QStringLiteral("C"), QStringLiteral("C"));

    // The flag is cleared before each removal under test, since the earlier Add or Remove would
    // otherwise have left it set.
    styles.SetChangedIs(false);
    styles.Remove(QStringLiteral("a"));
    EXPECT_TRUE(styles.ChangedIs());
    EXPECT_EQ(namesOf(styles), (QStringList{"B", "C"}));
    EXPECT_EQ(failureOf([&] { styles.Item("A"); }), 5);

    styles.SetChangedIs(false);
    // Positions close up after a removal: with "A" gone, "B" is 1 and "C" is 2, so this drops "C".
    styles.Remove(2);
    EXPECT_EQ(namesOf(styles), QStringList{"B"});
    EXPECT_TRUE(styles.ChangedIs());

    // A record taken before its removal stays whole for its holder.
    styles.Remove(1);
    EXPECT_EQ(styles.Count(), 0);
    EXPECT_EQ(b->StyleName, "B");

    // The collection is now empty, so position 1 is out of range. The flag is set all the same, so
    // it records an attempted removal and does not prove that the contents differ.
    styles.SetChangedIs(false);
    EXPECT_EQ(failureOf([&] { styles.Remove(1); }), 9);
    EXPECT_TRUE(styles.ChangedIs());
    styles.SetChangedIs(false);
    EXPECT_EQ(failureOf([&] { styles.Remove("Gone"); }), 5);
    EXPECT_TRUE(styles.ChangedIs());

    // A removed name can be added again.
    addNamed(styles, QStringLiteral("a"), QStringLiteral("a"));
    EXPECT_EQ(styles.Item("A")->StyleName, "a");
}

namespace {

// Styles stored for an account, read through the loader into the global
// collection.
class TextStyleLoaderTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The loader picks rows by this user ID, so it has to match the default owner in Row.
        gUserOptions->UserID(kUser);
    }
    void TearDown() override
    {
        // The collection is global and would outlast the test; dropping it keeps one test's styles
        // from being seen by the next.
        gTextStyles.reset();
        AccountFixture::TearDown();
    }

    // The defaults describe a live, loadable row of kUser, so a test names only what differs.
    // Tests fill it by position, so the order of the fields matters. The first three are db::Value
    // so that a Null or an oversized number can be stored.
    struct Row {
        db::Value name;
        db::Value fontName = QStringLiteral("Arial");
        db::Value fontSize = 10;
        bool pendingDelete = false;
        long userID = kUser;
        qint32 color = 0;
    };
    // Adds the row; returns its EntryID.
    qint32 addRow(const Row& r)
    {
        db::Database& database = *gDBC->Database();
        database.execute(QStringLiteral("INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, FontColor, "
                                        "FontBold, FontItalics, FontUnderline, FontStrike, FontAlign, FontBullet, "
                                        "SelIndent, Protected, PendingDelete) "
                                        "VALUES (?, ?, ?, ?, ?, 1, 0, 1, 0, 2, 1, 360, 1, ?)"),
                         {r.userID, r.name, r.fontName, r.fontSize, r.color, r.pendingDelete});
        // Must be read straight after the insert, before another one on the same database replaces
        // it.
        return static_cast<qint32>(database.lastInsertId());
    }
    // The placeholder keeps a missing collection distinct from an empty one, which gives an empty
    // list.
    static QStringList loadedNames() { return gTextStyles ? namesOf(*gTextStyles) : QStringList{"<none>"}; }

    static constexpr long kUser = 41;
};

} // namespace

TEST_F(TextStyleLoaderTest, LoadsTheAccountsLiveRowsInTheOrderTheyWereMade)
{
    const qint32 zeta = addRow({QStringLiteral("Zeta"), QStringLiteral("Georgia"), 12, false, kUser, 0x0000FF});
    addRow({QStringLiteral("Binned"), QStringLiteral("Arial"), 10, true});
    addRow({QStringLiteral("Foreign"), QStringLiteral("Arial"), 10, false, kUser + 1});
    addRow({QStringLiteral("Normal")});
    addRow({QStringLiteral("NORMAL")});                           // differs only in case: left out
    addRow({QStringLiteral("No Font"), db::Value()});             // field without a value: row left out
    addRow({QStringLiteral("Too Big"), QStringLiteral("Arial"), 40000});  // does not fit a size: left out
    addRow({QStringLiteral("alpha")});

    clsFillDropDowns().GetTextStyles();

    ASSERT_NE(gTextStyles, nullptr);
    // "Zeta" ahead of "alpha" shows that the order is that of insertion, not of the alphabet.
    EXPECT_EQ(loadedNames(), (QStringList{"Zeta", "Normal", "alpha"}));
    EXPECT_TRUE(gTextStyles->ChangedIs());
    EXPECT_EQ(gTextStyles->Item("normal")->StyleName, "Normal");

    const auto z = gTextStyles->Item("Zeta");
    EXPECT_EQ(z->EntryID, zeta);
    EXPECT_EQ(z->FontName, "Georgia");
    EXPECT_EQ(z->FontSize, 12);
    EXPECT_EQ(z->FontColor, 0x0000FF);
    EXPECT_TRUE(z->FontBold);
    EXPECT_FALSE(z->FontItalics);
    EXPECT_TRUE(z->FontUnderline);
    EXPECT_FALSE(z->FontStrike);
    EXPECT_EQ(z->FontAlign, 2);
    EXPECT_TRUE(z->FontBullet);
    EXPECT_EQ(z->SelIndent, 360);
    EXPECT_TRUE(z->Protected);

    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("clsTextStyles.Add"))) << log.toStdString();
    // One entry each for "No Font" and "Too Big". The duplicate "NORMAL" is logged under
    // clsTextStyles.Add instead, and the binned and foreign rows are not errors.
    EXPECT_EQ(log.count(QStringLiteral("clsFillDropDowns.GetTextStyles")), 2) << log.toStdString();
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(TextStyleLoaderTest, AnAccountWithoutLiveRowsGetsAnEmptyCollection)
{
    addRow({QStringLiteral("Normal"), QStringLiteral("Arial"), 10, true});
    addRow({QStringLiteral("Other"), QStringLiteral("Arial"), 10, false, kUser + 1});

    clsFillDropDowns().GetTextStyles();

    ASSERT_NE(gTextStyles, nullptr);
    EXPECT_EQ(gTextStyles->Count(), 0);
    // No row reached Add, so the flag stays clear, unlike after a load that found styles.
    EXPECT_FALSE(gTextStyles->ChangedIs());
    EXPECT_EQ(failureOf([] { gTextStyles->Item("Normal"); }), 5);
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).isEmpty());
}

TEST_F(TextStyleLoaderTest, AReloadReplacesTheCollectionButNotTheRecordsHandedOut)
{
    const qint32 normal = addRow({QStringLiteral("Normal"), QStringLiteral("Arial"), 10});
    const qint32 quote = addRow({QStringLiteral("Quote"), QStringLiteral("Arial"), 10, true});
    clsFillDropDowns().GetTextStyles();
    // Holding the old collection keeps it alive through the reload, so the new one cannot reuse
    // its address and the pointer comparison below is meaningful.
    const auto before = gTextStyles;
    const auto heldNormal = gTextStyles->Item("Normal");
    EXPECT_EQ(loadedNames(), QStringList{"Normal"});

    // The style editor changes "Normal"; the recycle bin restores "Quote".
    gDBC->Database()->execute(QStringLiteral("UPDATE TEXT_STYLES SET FontSize = 16 WHERE EntryID = ?"), {normal});
    gDBC->Database()->execute(QStringLiteral("UPDATE TEXT_STYLES SET PendingDelete = 0 WHERE EntryID = ?"), {quote});
    clsFillDropDowns().GetTextStyles();

    EXPECT_NE(gTextStyles, before);
    // The restored "Quote" takes its place by when its row was made, after "Normal".
    EXPECT_EQ(loadedNames(), (QStringList{"Normal", "Quote"}));
    EXPECT_EQ(gTextStyles->Item("Normal")->FontSize, 16);
    EXPECT_EQ(heldNormal->FontSize, 10);
    EXPECT_EQ(before->Count(), 1);

    // A query that fails leaves an empty collection, not the old one.
    gDBC->Database()->execute(QStringLiteral("ALTER TABLE TEXT_STYLES RENAME TO TEXT_STYLES_AWAY"));
    clsFillDropDowns().GetTextStyles();
    ASSERT_NE(gTextStyles, nullptr);
    EXPECT_EQ(gTextStyles->Count(), 0);
    EXPECT_EQ(heldNormal->StyleName, "Normal");
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("TEXT_STYLES")));
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(TextStyleLoaderTest, RepaintListsExactlyTheCollectionsNamesInItsOrder)
{
    addRow({QStringLiteral("Zeta")});
    addRow({QStringLiteral("Normal")});
    addRow({QStringLiteral("Heading")});
    clsFillDropDowns().GetTextStyles();

    ui::CommandBar bar;
    ui::CommandBarTool* combo = bar.AddTool(QStringLiteral("cboTextStyle"));
    combo->MakeCombo(ui::CommandBarTool::ComboStyle::ListOnly);
    // An entry that is not a style, so the repaint has to clear the combo before filling it.
    combo->AddItem(QStringLiteral("stale"));

    clsFillDropDowns painter;
    painter.SetabBar(&bar);
    painter.RepaintTextStyles();
    // The second repaint would leave six entries if it appended to the first one's three.
    painter.RepaintTextStyles();
    EXPECT_EQ(combo->List(), (QStringList{"Zeta", "Normal", "Heading"}));

    // An empty collection empties the combo.
    gTextStyles = std::make_shared<clsTextStyles>();
    // The same painter sees the replacement because the collection is read from the global at each
    // repaint.
    painter.RepaintTextStyles();
    EXPECT_TRUE(combo->List().isEmpty());

    // A bar without the combo, or no bar at all, is passed over quietly.
    ui::CommandBar bare;
    painter.SetabBar(&bare);
    painter.RepaintTextStyles();
    painter.SetabBar(nullptr);
    painter.RepaintTextStyles();
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).isEmpty());
}

TEST_F(TextStyleLoaderTest, StartUpLoadsTheLoggedInAccountsStyles)
{
    gConductor = std::make_unique<clsConductor>();
    gDiaryMgr = std::make_unique<clsDiaryMgr>();
    const long user = addAccount({QStringLiteral("kim")});
    clsNewAccount().CreateBinDir(static_cast<qint32>(user));
    const auto addFor = [&](const char* name) {
        Row row{QString::fromLatin1(name)};
        // Row defaults to kUser, but the load after login goes by the new account's own ID.
        row.userID = user;
        addRow(row);
    };
    addFor("Zeta");
    addFor("Normal");
    addFor("Body");
    clsLoginClass(nullptr).Login(QStringLiteral("kim"), clsLoginClass::NoPassword);

    // Nothing here calls GetTextStyles directly, so the names below can only come from this
    // initialisation. The rows and the login must precede it.
    ui::defaultInstance<frmContainer>().MyInitialize();

    EXPECT_EQ(loadedNames(), (QStringList{"Zeta", "Normal", "Body"}));
    // Only loader entries are ruled out; other start-up messages in the log do not fail the test.
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("GetTextStyles")));
}
