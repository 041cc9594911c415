// The first content of a new account: biography, scrapbook, lists,
// templates, text styles, ratings and the first two diaries.
#include "accounts/NewAccountDefaults.h"

#include "platform/rtf/Reader.h"

#include "accounts/clsNewAccount.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsText.h"
#include "diary/DayTextTable.h"
#include "diary/DiaryTableName.h"
#include "platform/os/AnsiText.h"
#include "platform/os/Clock.h"
#include "platform/os/TextCut.h"

#include <QDir>
#include <QFile>
#include <vector>

using NewAccountDefaults::kWindowBackground;

namespace NewAccountDefaults {

// The second line starts with R1, the key that ends the first, so the two must be changed
// together.
QString FirstTreeData() { return QStringLiteral(",Free-Form Diary|R1\r\nR1,New Folder|Ch1"); }

// Cuts to 16 characters first and trims afterwards, so a caption can come out shorter: "
// Shopping list for May" is cut to three blanks and "Shopping list", and gives "Shopping list".
QString TemplateCaption(const QString& plainText)
{
    const QString caption = modDeclarations::LineBreaksToBlanks(os::cutToLength(plainText, 16));
    qsizetype first = 0;
    // The text kept is [first, last). The second loop stops at first, so a caption of blanks alone
    // ends up empty, not with a negative length.
    qsizetype last = caption.size();
    while (first < last && caption.at(first) == QLatin1Char(' ')) ++first;
    while (last > first && caption.at(last - 1) == QLatin1Char(' ')) --last;
    return caption.mid(first, last - first);
}

} // namespace NewAccountDefaults

namespace {

// The DoNew... methods end in this instead of throwing, so a default that cannot be made does not
// stop the caller from going on to the next. The step's name completes the place logged, as in
// clsNewAccount.DoNewBio.
void reportSilently(const QString& step, const std::exception& error)
{
    if (gErrors) gErrors->ErrorRaise(error, QStringLiteral("clsNewAccount.") + step, QString(), true);
}

// Taken from os::Clock, so a date set there also applies to new rows.
db::Value today() { return db::Value(os::Clock::now().date()); }

// A row that could not be saved is given up, so the next one starts clean.
void abandonRow(db::Recordset* rs)
{
    if (rs && rs->editMode() != db::Recordset::EditMode::None) rs->CancelUpdate();
}

} // namespace

void clsNewAccount::DoNewBio()
{
    try {
        db::Recordset& rs = OpenForAdding(QStringLiteral("BIOGRAPHY"));
        rs.AddNew();
        rs.Fields(QStringLiteral("UserID")) = mlUserID;
        rs.Fields(QStringLiteral("Entry")) = QString(QLatin1String(""));
        rs.Fields(QStringLiteral("BackColor")) = kWindowBackground;
        rs.Fields(QStringLiteral("DateUpdated")) = today();
        rs.Update();
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("DoNewBio"), e);
    }
}

void clsNewAccount::DoNewScrapbook()
{
    try {
        db::Recordset& rs = OpenForAdding(QStringLiteral("Scrapbook"));
        rs.AddNew();
        rs.Fields(QStringLiteral("UserID")) = mlUserID;
        rs.Fields(QStringLiteral("ScrapEntry")) = QString(QLatin1String(""));
        rs.Fields(QStringLiteral("CleanText")) = QString(QLatin1String(""));
        rs.Fields(QStringLiteral("BackColor")) = kWindowBackground;
        rs.Fields(QStringLiteral("DateUpdated")) = today();
        rs.Update();
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("DoNewScrapbook"), e);
    }
}

// Adds one row to the target for each row of the query, under the new account's number. Fields are
// copied by name, so each name must exist in the query's result as well as in the target. An empty
// result adds nothing. Errors go to the caller, and rows already updated are not taken back here.
void clsNewAccount::CopyDefaultRows(const QString& sourceSql, const QString& table, const QStringList& fields,
                                    bool asList)
{
    auto source = gDBC ? gDBC->ExecuteQuery(sourceSql, true) : nullptr;
    // Reached both when there is no database object and when the query gave no recordset.
    if (!source) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    db::Recordset& target = OpenForAdding(table);
    for (; !source->IsEOF(); source->MoveNext()) {
        target.AddNew();
        target.Fields(QStringLiteral("UserID")) = mlUserID;
        for (const QString& field : fields) target.Fields(field) = db::Value(source->Fields(field));
        // These columns are not read from the source: the colour is the default one and both dates
        // are today's.
        if (asList) {
            target.Fields(QStringLiteral("BackColor")) = kWindowBackground;
            target.Fields(QStringLiteral("DateCreated")) = today();
            target.Fields(QStringLiteral("DateUpdated")) = today();
        }
        target.Update();
    }
    try {
        source->Close();
    } catch (...) {
        // Closing a read-only copy changes nothing.
    }
}

void clsNewAccount::DoNewLists()
{
    try {
        // Only the caption comes from the defaults table; the last argument has the colour and
        // dates filled in.
        CopyDefaultRows(QStringLiteral("SELECT Caption FROM DEF_LISTS ORDER BY Caption"), QStringLiteral("LISTS"),
                        {QStringLiteral("Caption")}, true);
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("DoNewLists"), e);
    }
}

void clsNewAccount::DoNewTextStyles()
{
    // EntryID is left out on purpose of the copy, and UserID is set by CopyDefaultRows. A column
    // added to the styles must be named here too, or new accounts will not get its value.
    static const QStringList fields = {
        QStringLiteral("StyleName"),     QStringLiteral("FontName"),   QStringLiteral("FontSize"),
        QStringLiteral("FontColor"),     QStringLiteral("FontBold"),   QStringLiteral("FontItalics"),
        QStringLiteral("FontUnderline"), QStringLiteral("FontStrike"), QStringLiteral("FontAlign"),
        QStringLiteral("FontBullet"),    QStringLiteral("SelIndent"),  QStringLiteral("Protected")};
    try {
        // The patterns live in the same table as the users' own styles, under UserID 999. The
        // copies carry the new account's number, so this query does not pick them up for a later
        // account.
        CopyDefaultRows(QStringLiteral("SELECT * FROM Text_Styles WHERE UserID = 999 ORDER BY EntryID"),
                        QStringLiteral("Text_Styles"), fields, false);
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("DoNewTextStyles"), e);
    }
}

void clsNewAccount::DoNewUserRatings()
{
    try {
        // Patterns under UserID 999 again; ordering by ID adds the copies in the patterns' order.
        CopyDefaultRows(QStringLiteral("SELECT * FROM User_Ratings WHERE UserID = 999 ORDER BY ID"),
                        QStringLiteral("User_Ratings"),
                        {QStringLiteral("RatingsDescription"), QStringLiteral("ColorCode")}, false);
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("DoNewUserRatings"), e);
    }
}

// Makes one row for each .rtf file in the Templates folder, in name order. The inner try confines
// an error to its file; the outer one catches what fails before the loop, such as opening the
// table.
void clsNewAccount::DoNewTemplates()
{
    const QString step = QStringLiteral("DoNewTemplates");
    try {
        const QString folder = programFolder() + QStringLiteral("/Templates/");
        const QStringList files =
            QDir(folder).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
        // A missing folder also gives an empty list, so having no templates is not an error and
        // the table is not opened.
        if (files.isEmpty()) return;
        db::Recordset& rs = OpenForAdding(QStringLiteral("Templates"));
        for (const QString& name : files) {
            // A file that cannot be read gets no row.
            try {
                QFile file(folder + name);
                if (!file.open(QIODevice::ReadOnly)) throw NumberedError(53, QStringLiteral("File not found"));
                // Read before AddNew, so a file that cannot be opened has no row begun for it.
                const QByteArray content = file.readAll();
                rs.AddNew();
                rs.Fields(QStringLiteral("UserID")) = mlUserID;
                rs.Fields(QStringLiteral("TemplateEntry")) = os::fromAnsi(content);
                // The row keeps the file's whole RTF source, while the caption is cut from its
                // plain text, so no formatting codes show in it.
                rs.Fields(QStringLiteral("TemplateCaption")) =
                    NewAccountDefaults::TemplateCaption(rtf::plainText(content));
                rs.Fields(QStringLiteral("BackColor")) = kWindowBackground;
                rs.Update();
            } catch (const std::exception& e) {
                // Does nothing when the failure came before AddNew, as no edit is open then.
                abandonRow(moRecordset.get());
                reportSilently(step, e);
            }
        }
    } catch (const std::exception& e) {
        reportSilently(step, e);
    }
}

// Creates the diary's table from a template's structure, then the Diary_Manager row that points to
// it, and returns the table's real name, which can differ from the one wanted. Unlike the DoNew...
// methods it lets errors out, so its callers must catch them.
QString clsNewAccount::MakeDiary(const QString& templateTable, const QString& wantedName, const QString& diaryName,
                                 bool dailyDiary)
{
    db::Database* database = gDBC ? gDBC->Database() : nullptr;
    if (!database) throw NumberedError(2, QStringLiteral("The database is not open."));
    // Every diary has a table of its own: a name that a table or a diary has
    // already gets a number.
    const QString table = NewDiaryTableName(*database, wantedName);
    database->copyTableStructure(templateTable, table);
    // An import writes all of a diary's days at once and gives the table its
    // side table after them, filled in one pass (see ImportReader).
    if (dailyDiary && !ImportMode::on) DayTextTable::Attach(*database, table);

    // Comes after the table is made, so a failed copy leaves no row naming a table that does not
    // exist.
    db::Recordset& rs = OpenForAdding(QStringLiteral("Diary_Manager"));
    rs.AddNew();
    rs.Fields(QStringLiteral("UserID")) = mlUserID;
    rs.Fields(QStringLiteral("DiaryName")) = diaryName;
    rs.Fields(QStringLiteral("TableName")) = table;
    rs.Fields(QStringLiteral("DailyDiary")) = dailyDiary;
    rs.Update();
    return table;
}

void clsNewAccount::DoNewDailyDiary()
{
    try {
        // The prefix keeps an account's two first tables apart: for the user name Ann, ddAnn is
        // asked for here and ffAnn for the free-form diary.
        MakeDiary(QStringLiteral("Diary_Template_Day"), QStringLiteral("dd") + msUserName, QStringLiteral("Daily Diary"),
                  true);
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("DoNewDailyDiary"), e);
    }
}

void clsNewAccount::DoNewFFDiary()
{
    try {
        MakeDiary(QStringLiteral("Diary_Template_FreeForm"), QStringLiteral("ff") + msUserName,
                  QStringLiteral("Free-Form Diary"), false);
        // MakeDiary leaves moRecordset on Diary_Manager. The new row's DiaryID has to be read now,
        // before the tree table is opened for adding.
        moRecordset->MoveLast();
        const qint32 diaryID = static_cast<qint32>(moRecordset->Fields(QStringLiteral("DiaryID")).toLong());

        db::Recordset& tree = OpenForAdding(QStringLiteral("Diary_Tree_Structure"));
        tree.AddNew();
        // Ties the tree to its diary. If MakeDiary throws, control never gets here and no tree
        // without a diary is saved.
        tree.Fields(QStringLiteral("DiaryID")) = diaryID;
        tree.Fields(QStringLiteral("TreeData")) = NewAccountDefaults::FirstTreeData();
        tree.Update();
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("DoNewFFDiary"), e);
    }
}
