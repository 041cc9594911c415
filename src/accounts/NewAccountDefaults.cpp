// The first content of a new account: biography, scrapbook, lists,
// templates, text styles, ratings and the first two diaries.
#include "accounts/NewAccountDefaults.h"

#include "accounts/clsNewAccount.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsText.h"
#include "platform/os/AnsiText.h"
#include "platform/os/Clock.h"

#include <QDir>
#include <QFile>
#include <vector>

using NewAccountDefaults::kWindowBackground;

namespace NewAccountDefaults {

QString FirstTreeData() { return QStringLiteral(",Free-Form Diary|R1\r\nR1,New Folder|Ch1"); }

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Groups whose content is no text of the document.
bool isHiddenDestination(const QByteArray& word)
{
    static const char* const hidden[] = {"fonttbl", "colortbl", "stylesheet", "info",   "pict",     "object",
                                         "header",  "footer",   "headerl",    "headerr", "footerl", "footerr",
                                         "footnote", "fldinst", "listtable",  "listoverridetable", "themedata",
                                         "xmlnstbl", "generator", "rsidtbl"};
    for (const char* name : hidden)
        if (word == name) return true;
    return false;
}

// What a few control words stand for in the text.
QString wordText(const QByteArray& word)
{
    if (word == "par" || word == "line" || word == "sect" || word == "row") return QStringLiteral("\r\n");
    if (word == "tab" || word == "cell") return QStringLiteral("\t");
    if (word == "emdash") return QString(QChar(0x2014));
    if (word == "endash") return QString(QChar(0x2013));
    if (word == "lquote") return QString(QChar(0x2018));
    if (word == "rquote") return QString(QChar(0x2019));
    if (word == "ldblquote") return QString(QChar(0x201C));
    if (word == "rdblquote") return QString(QChar(0x201D));
    if (word == "bullet") return QString(QChar(0x2022));
    return QString();
}

} // namespace

QString RtfPlainText(const QByteArray& rtf)
{
    struct State {
        bool hidden = false;
        int unicodeSkip = 1;
    };
    std::vector<State> groups;
    State state;
    QString out;
    int fallbackLeft = 0;  // characters that stand in for the last \u character
    const qsizetype n = rtf.size();

    auto put = [&](const QString& text) {
        if (state.hidden) return;
        out += text;
    };
    auto emitByte = [&](char byte) {
        if (state.hidden) return;
        if (fallbackLeft > 0) {
            --fallbackLeft;
            return;
        }
        out += os::fromAnsi(QByteArray(1, byte));
    };

    for (qsizetype pos = 0; pos < n;) {
        const char c = rtf.at(pos);
        if (c == '{') {
            groups.push_back(state);
            fallbackLeft = 0;
            ++pos;
            continue;
        }
        if (c == '}') {
            if (!groups.empty()) {
                state = groups.back();
                groups.pop_back();
            }
            fallbackLeft = 0;
            ++pos;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++pos;
            continue;
        }
        if (c != '\\') {
            emitByte(c);
            ++pos;
            continue;
        }

        // A control word or symbol.
        if (++pos >= n) break;
        const char d = rtf.at(pos);
        if (isLetter(d)) {
            const qsizetype start = pos;
            while (pos < n && isLetter(rtf.at(pos))) ++pos;
            const QByteArray word = rtf.mid(start, pos - start);
            bool hasParam = false;
            bool negative = false;
            long long param = 0;
            if (pos < n && rtf.at(pos) == '-') {
                negative = true;
                ++pos;
            }
            while (pos < n && isDigit(rtf.at(pos))) {
                hasParam = true;
                if (param < 1000000) param = param * 10 + (rtf.at(pos) - '0');
                ++pos;
            }
            if (negative) param = -param;
            if (pos < n && rtf.at(pos) == ' ') ++pos;

            if (isHiddenDestination(word)) {
                state.hidden = true;
            } else if (word == "uc") {
                state.unicodeSkip = hasParam ? static_cast<int>(param) : 1;
            } else if (word == "u" && hasParam) {
                long long code = param < 0 ? param + 65536 : param;
                if (!state.hidden && code > 0 && code < 65536) out += QChar(static_cast<char16_t>(code));
                fallbackLeft = state.unicodeSkip;
            } else {
                put(wordText(word));
            }
            continue;
        }
        ++pos;
        switch (d) {
        case '*': state.hidden = true; break;
        case '\'':
            if (pos + 1 < n && hexValue(rtf.at(pos)) >= 0 && hexValue(rtf.at(pos + 1)) >= 0) {
                emitByte(static_cast<char>(hexValue(rtf.at(pos)) * 16 + hexValue(rtf.at(pos + 1))));
                pos += 2;
            }
            break;
        case '~': put(QString(QChar(0x00A0))); break;
        case '_': put(QStringLiteral("-")); break;
        case '\\':
        case '{':
        case '}': emitByte(d); break;
        case '\r':
        case '\n': put(QStringLiteral("\r\n")); break;
        default: break;  // optional hyphens and other symbols show nothing
        }
    }
    return out;
}

QString TemplateCaption(const QString& plainText)
{
    const QString caption = modDeclarations::LineBreaksToBlanks(plainText.left(16));
    qsizetype first = 0;
    qsizetype last = caption.size();
    while (first < last && caption.at(first) == QLatin1Char(' ')) ++first;
    while (last > first && caption.at(last - 1) == QLatin1Char(' ')) --last;
    return caption.mid(first, last - first);
}

} // namespace NewAccountDefaults

namespace {

void reportSilently(const QString& step, const std::exception& error)
{
    if (gErrors) gErrors->ErrorRaise(error, QStringLiteral("clsNewAccount.") + step, QString(), true);
}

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

void clsNewAccount::CopyDefaultRows(const QString& sourceSql, const QString& table, const QStringList& fields,
                                    bool asList)
{
    auto source = gDBC ? gDBC->ExecuteQuery(sourceSql, true) : nullptr;
    if (!source) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    db::Recordset& target = OpenForAdding(table);
    for (; !source->IsEOF(); source->MoveNext()) {
        target.AddNew();
        target.Fields(QStringLiteral("UserID")) = mlUserID;
        for (const QString& field : fields) target.Fields(field) = db::Value(source->Fields(field));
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
        CopyDefaultRows(QStringLiteral("SELECT Caption FROM DEF_LISTS ORDER BY Caption"), QStringLiteral("LISTS"),
                        {QStringLiteral("Caption")}, true);
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("DoNewLists"), e);
    }
}

void clsNewAccount::DoNewTextStyles()
{
    static const QStringList fields = {
        QStringLiteral("StyleName"),     QStringLiteral("FontName"),   QStringLiteral("FontSize"),
        QStringLiteral("FontColor"),     QStringLiteral("FontBold"),   QStringLiteral("FontItalics"),
        QStringLiteral("FontUnderline"), QStringLiteral("FontStrike"), QStringLiteral("FontAlign"),
        QStringLiteral("FontBullet"),    QStringLiteral("SelIndent"),  QStringLiteral("Protected")};
    try {
        CopyDefaultRows(QStringLiteral("SELECT * FROM Text_Styles WHERE UserID = 999 ORDER BY EntryID"),
                        QStringLiteral("Text_Styles"), fields, false);
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("DoNewTextStyles"), e);
    }
}

void clsNewAccount::DoNewUserRatings()
{
    try {
        CopyDefaultRows(QStringLiteral("SELECT * FROM User_Ratings WHERE UserID = 999 ORDER BY ID"),
                        QStringLiteral("User_Ratings"),
                        {QStringLiteral("RatingsDescription"), QStringLiteral("ColorCode")}, false);
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("DoNewUserRatings"), e);
    }
}

void clsNewAccount::DoNewTemplates()
{
    const QString step = QStringLiteral("DoNewTemplates");
    try {
        const QString folder = programFolder() + QStringLiteral("/Templates/");
        const QStringList files =
            QDir(folder).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
        if (files.isEmpty()) return;
        db::Recordset& rs = OpenForAdding(QStringLiteral("Templates"));
        for (const QString& name : files) {
            // A file that cannot be read gets no row.
            try {
                QFile file(folder + name);
                if (!file.open(QIODevice::ReadOnly)) throw NumberedError(53, QStringLiteral("File not found"));
                const QByteArray content = file.readAll();
                rs.AddNew();
                rs.Fields(QStringLiteral("UserID")) = mlUserID;
                rs.Fields(QStringLiteral("TemplateEntry")) = os::fromAnsi(content);
                rs.Fields(QStringLiteral("TemplateCaption")) =
                    NewAccountDefaults::TemplateCaption(NewAccountDefaults::RtfPlainText(content));
                rs.Fields(QStringLiteral("BackColor")) = kWindowBackground;
                rs.Update();
            } catch (const std::exception& e) {
                abandonRow(moRecordset.get());
                reportSilently(step, e);
            }
        }
    } catch (const std::exception& e) {
        reportSilently(step, e);
    }
}

QString clsNewAccount::MakeDiary(const QString& templateTable, const QString& wantedName, const QString& diaryName,
                                 bool dailyDiary)
{
    db::Database* database = gDBC ? gDBC->Database() : nullptr;
    if (!database) throw NumberedError(2, QStringLiteral("The database is not open."));
    // Every diary has a table of its own: a name that a table has already
    // gets a number.
    const QString table = database->uniqueTableName(wantedName);
    database->copyTableStructure(templateTable, table);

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
        moRecordset->MoveLast();
        const qint32 diaryID = static_cast<qint32>(moRecordset->Fields(QStringLiteral("DiaryID")).toLong());

        db::Recordset& tree = OpenForAdding(QStringLiteral("Diary_Tree_Structure"));
        tree.AddNew();
        tree.Fields(QStringLiteral("DiaryID")) = diaryID;
        tree.Fields(QStringLiteral("TreeData")) = NewAccountDefaults::FirstTreeData();
        tree.Update();
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("DoNewFFDiary"), e);
    }
}
