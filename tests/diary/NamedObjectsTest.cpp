#include "support/DialogTyping.h"
#include "support/DiaryEditorFixture.h"
#include "support/EmbeddedObjects.h"

#include "core/clsProgramInfo.h"
#include "editor/frmAddNet.h"
#include "platform/os/AnsiText.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A day of the shown daily diary, where web links and files are inserted
// with the editing bar's Insert commands, saved, opened again and
// double-clicked.
class NamedObjectsTest : public DiaryEditorFixture {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        main->resize(1000, 700);
        main->show();
        change(2, daily);
        ASSERT_TRUE(gEditDiary && gEditDiary->OpenEntryIs());
        ASSERT_TRUE(files_.isValid());
    }

    void TearDown() override
    {
        unloadOtherForms();
        DiaryEditorFixture::TearDown();
    }

    ui::RichTextBox& box() { return *main->txtDiary; }

    // Opens the day afresh, with nothing in it.
    void startDay(const QDate& date)
    {
        open(date);
        box().setFocus();
    }

    // Saves the day, opens another and this one again: the objects as read
    // back from the stored row.
    void saveAndReopen(const QDate& date)
    {
        gEditDiary->SaveData(true, true);
        open(date.addDays(-1));
        open(date);
    }

    // The day's stored rich text, its object data without line breaks.
    QString storedText(const QDate& date)
    {
        return database()
            .scalar(QStringLiteral("SELECT DiaryEntry FROM ddJournal WHERE DateVal = ? AND PendingDelete = 0"),
                    {os::isoText(date)})
            .asText()
            .remove(QLatin1Char('\n'));
    }

    // The hex digits a name has in the stored object's UTF-16 part.
    static QString utf16Hex(const QString& text)
    {
        QByteArray bytes;
        for (const QChar c : text) bytes.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
        return QString::fromLatin1(bytes.toHex());
    }

    // Types a title and an address into Insert › Web Link, "http://" picked
    // with the keyboard, and presses OK.
    void insertLink(const QString& title, const QString& address)
    {
        hook_.modalScripts[QStringLiteral("frmAddNet")] = [&](ui::Form& form) {
            auto& d = static_cast<frmAddNet&>(form);
            for (QLineEdit* field : {d.txtTitle, d.txtURL}) {
                field->setFocus();
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(field, Qt::Key_Delete);
            }
            d.txtTitle->setFocus();
            typeText(d.txtTitle, title);
            d.cboPrefix->setFocus();
            QTest::keyClick(d.cboPrefix, Qt::Key_Home);
            d.txtURL->setFocus();
            typeText(d.txtURL, address);
            QTest::mouseClick(d.cmdAction[0], Qt::LeftButton);
        };
        clickTool(QStringLiteral("mnuInsertInternet"));
    }

    // What the object shows is drawn with its letters, not as the code
    // page's question marks.
    void expectDrawnWithItsLetters(const QString& label)
    {
        const QString questionMarks = os::fromAnsi(os::toAnsi(label));
        if (questionMarks == label) return;
        const QImage shown = embeddedObjects::drawn(box(), embeddedObjects::positions(box()).value(0));
        ASSERT_FALSE(shown.isNull());
        EXPECT_NE(shown, embeddedObjects::drawnFor(box(), questionMarks));
    }

    QTemporaryDir files_;
};

} // namespace

// Insert › Web Link writes a shortcut whose address is plain ASCII that
// opens the page typed: the host in its IDNA form, the rest percent-encoded,
// what is encoded already left alone. The object shows the title as typed,
// keeps it through a save and a new opening, and a double click opens the
// page without a question.
TEST_F(NamedObjectsTest, AWebLinkKeepsItsTitleAndOpensThePageTyped)
{
    const struct {
        const char* name;
        QString title;
        QString address;
        QByteArray written;
    } cases[] = {
        {"Cyrillic path", QStringLiteral("Мир Википедия"), QStringLiteral("ru.wikipedia.org/wiki/Мир"),
         "http://ru.wikipedia.org/wiki/%D0%9C%D0%B8%D1%80"},
        {"IDN host", QStringLiteral("Пример"), QStringLiteral("пример.рф/путь?q=мир#раздел"),
         "http://xn--e1afmkfd.xn--p1ai/%D0%BF%D1%83%D1%82%D1%8C?q=%D0%BC%D0%B8%D1%80"
         "#%D1%80%D0%B0%D0%B7%D0%B4%D0%B5%D0%BB"},
        {"CJK", QStringLiteral("日本 ニュース"), QStringLiteral("ja.wikipedia.org/wiki/日本"),
         "http://ja.wikipedia.org/wiki/%E6%97%A5%E6%9C%AC"},
        {"Arabic", QStringLiteral("مرحبا بالعالم"), QStringLiteral("ar.wikipedia.org/wiki/مرحبا"),
         "http://ar.wikipedia.org/wiki/%D9%85%D8%B1%D8%AD%D8%A8%D8%A7"},
        {"emoji with a joiner", QStringLiteral("👩‍💻 code"), QStringLiteral("example.org/👩‍💻"),
         "http://example.org/%F0%9F%91%A9%E2%80%8D%F0%9F%92%BB"},
        {"combining mark", QStringLiteral("re\u0301sume\u0301"), QStringLiteral("example.org/re\u0301sume\u0301"),
         "http://example.org/re%CC%81sume%CC%81"},
        {"spaces and %", QStringLiteral("50% off sale"), QStringLiteral("example.org/50% off/a b"),
         "http://example.org/50%25%20off/a%20b"},
        {"encoded already", QStringLiteral("Encoded"), QStringLiteral("ru.wikipedia.org/wiki/%D0%9C%D0%B8%D1%80"),
         "http://ru.wikipedia.org/wiki/%D0%9C%D0%B8%D1%80"},
        {"ASCII", QStringLiteral("Home"), QStringLiteral("www.example.org/a?b=c#d"), "http://www.example.org/a?b=c#d"},
    };
    QDate date(2026, 11, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        date = date.addDays(2);
        startDay(date);
        hook_.messages.clear();
        hook_.openedUrls.clear();
        insertLink(c.title, c.address);
        const QString label = c.title + QStringLiteral(".URL");

        QFile shortcut(clsProgramInfo().WebcutsPath() + label);
        ASSERT_TRUE(shortcut.open(QIODevice::ReadOnly)) << shortcut.fileName().toStdString();
        EXPECT_EQ(shortcut.readAll(), "[InternetShortcut]\r\nURL=" + c.written + "\r\n");
        EXPECT_EQ(embeddedObjects::labels(box()), QStringList{label});
        expectDrawnWithItsLetters(label);

        saveAndReopen(date);
        EXPECT_EQ(embeddedObjects::labels(box()), QStringList{label});
        expectDrawnWithItsLetters(label);
        EXPECT_TRUE(storedText(date).contains(utf16Hex(label)));

        embeddedObjects::doubleClick(box());
        EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
        ASSERT_EQ(hook_.openedUrls.size(), 1u);
        EXPECT_EQ(hook_.openedUrls[0].toEncoded(), c.written);
        gEditDiary->SaveData(true, true);
    }
}

// Insert › Object embeds a file under its own name and path: the object
// shows the name, keeps it and the whole path through a save and a new
// opening, and a double click asks about that name and opens a copy under
// it.
TEST_F(NamedObjectsTest, AnInsertedFileKeepsItsNameAndPath)
{
    const struct {
        const char* name;
        QString folder;
        QString file;
    } cases[] = {
        {"Cyrillic path", QStringLiteral("Документы"), QStringLiteral("отчёт.txt")},
        {"CJK name", QStringLiteral("docs"), QStringLiteral("日本 報告.txt")},
        {"Arabic", QStringLiteral("ملفات"), QStringLiteral("تقرير.txt")},
        {"emoji with a joiner", QStringLiteral("docs"), QStringLiteral("👩‍💻 notes.md")},
        {"combining mark", QStringLiteral("docs"), QStringLiteral("re\u0301sume\u0301.odt")},
        {"spaces and %", QStringLiteral("a b"), QStringLiteral("50% off plan.ods")},
        {"ASCII", QStringLiteral("docs"), QStringLiteral("plan.ods")},
    };
    const QByteArray contents("first line\r\nsecond\x01\xff", 20);
    QDate date(2026, 10, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        date = date.addDays(2);
        ASSERT_TRUE(QDir(files_.path()).mkpath(c.folder));
        const QString path = files_.filePath(c.folder + QLatin1Char('/') + c.file);
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(contents);
        }
        startDay(date);
        hook_.messages.clear();
        hook_.openedUrls.clear();
        hook_.fileAnswers = {ui::FileDialogAnswer{path, 1}};
        clickTool(QStringLiteral("mnuInsertObject"));
        EXPECT_EQ(embeddedObjects::labels(box()), QStringList{c.file});
        expectDrawnWithItsLetters(c.file);

        saveAndReopen(date);
        EXPECT_EQ(embeddedObjects::labels(box()), QStringList{c.file});
        expectDrawnWithItsLetters(c.file);
        const QString stored = storedText(date);
        EXPECT_TRUE(stored.contains(utf16Hex(c.file)));
        EXPECT_TRUE(stored.contains(utf16Hex(QDir::toNativeSeparators(path))));

        hook_.answers = {ui::vbYes};
        embeddedObjects::doubleClick(box());
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.startsWith(QStringLiteral("Open the file \"") + c.file + "\"?"))
            << hook_.messages[0].prompt.toStdString();
        ASSERT_EQ(hook_.openedUrls.size(), 1u);
        const QString copy = hook_.openedUrls[0].toLocalFile();
        EXPECT_EQ(QFileInfo(copy).fileName(), c.file);
        QFile opened(copy);
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        EXPECT_EQ(opened.readAll(), contents);
        gEditDiary->SaveData(true, true);
    }
}
