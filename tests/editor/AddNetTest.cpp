#include "EditBotFixture.h"

#include "editor/frmAddNet.h"
#include "platform/rtf/Properties.h"
#include "platform/ui/Form.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <functional>

namespace {

// The web-link dialog inside a biography-like editor, opened from the bar
// as a user opens it; its modal part is a script acting with real keys and
// clicks.
class AddNetTest : public EditBotFixture {
protected:
    void TearDown() override
    {
        ui::UnloadEveryForm();
        EditBotFixture::TearDown();
    }

    // Opens the dialog with the bar's command; `user` acts while it is open.
    void insertLink(const std::function<void(frmAddNet&)>& user)
    {
        hook_.modalScripts[QStringLiteral("frmAddNet")] = [&](ui::Form& form) { user(static_cast<frmAddNet&>(form)); };
        click(QStringLiteral("mnuInsertInternet"));
    }

    static void type(QWidget* field, const QString& keys)
    {
        field->setFocus();
        QTest::keyClicks(field, keys);
    }
    // Fills the dialog as a user would: title, a prefix picked from the
    // list with the keyboard, the address.
    static void fill(frmAddNet& d, const QString& title, int prefix, const QString& address)
    {
        type(d.txtTitle, title);
        d.cboPrefix->setFocus();
        QTest::keyClick(d.cboPrefix, Qt::Key_Home);
        for (int i = 0; i < prefix; ++i) QTest::keyClick(d.cboPrefix, Qt::Key_Down);
        type(d.txtURL, address);
    }
    static void ok(frmAddNet& d) { QTest::mouseClick(d.cmdAction[0], Qt::LeftButton); }
    static void cancel(frmAddNet& d) { QTest::mouseClick(d.cmdAction[1], Qt::LeftButton); }

    QStringList webFiles() const
    {
        return QDir(path(QStringLiteral("Web"))).entryList(QDir::Files);
    }
    int embeddedObjects() const { return static_cast<int>(box->TextRTF().count(QStringLiteral("\\objclass Package"))); }
    // The names the embedded objects show, in the order of the text.
    QStringList objectLabels() const
    {
        QStringList labels;
        for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    labels << it.fragment().charFormat().stringProperty(rtf::kObjectLabel);
        return labels;
    }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }
};

} // namespace

TEST_F(AddNetTest, DialogOffersTitleSchemeAndAddress)
{
    frmAddNet& d = ui::defaultInstance<frmAddNet>();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Add Internet/Web Link"));
    EXPECT_EQ(d.lblCaptions[0]->text(), QStringLiteral("Title:"));
    EXPECT_EQ(d.lblCaptions[1]->text(), QStringLiteral("URL:"));
    QStringList prefixes;
    for (int i = 0; i < d.cboPrefix->count(); ++i) prefixes << d.cboPrefix->itemText(i);
    EXPECT_EQ(prefixes, (QStringList{QStringLiteral("http://"), QStringLiteral("ftp://"), QStringLiteral("mailto:"),
                                     QStringLiteral("gopher:"), QStringLiteral("file://")}));
    EXPECT_EQ(d.cboPrefix->currentText(), QStringLiteral("http://"));
    EXPECT_EQ(d.cmdAction[0]->text(), QStringLiteral("&OK"));
    EXPECT_EQ(d.cmdAction[1]->text(), QStringLiteral("&Cancel"));
    EXPECT_TRUE(d.cmdAction[0]->isDefault());
    EXPECT_FALSE(d.imgNet->pixmap().isNull());
    // The title first, then the scheme, the address and the buttons.
    EXPECT_EQ(d.focusWidget(), d.txtTitle);
    EXPECT_EQ(d.txtTitle->nextInFocusChain(), d.cboPrefix);
    EXPECT_EQ(d.cboPrefix->nextInFocusChain(), d.txtURL);
}

// A full stop in the title, from the main keys or the keypad, is refused
// with a message; the characters typed before it stay, the caret goes to
// the end, and typing goes on.
TEST_F(AddNetTest, PeriodInTheTitleIsRefusedWithAMessage)
{
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{"full stop", Qt::NoModifier}, {"keypad", Qt::KeypadModifier}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hook_.messages.clear();
        frmAddNet& d = ui::defaultInstance<frmAddNet>();
        d.txtTitle->clear();
        type(d.txtTitle, QStringLiteral("ab"));
        d.txtTitle->setCursorPosition(1);
        QTest::keyClick(d.txtTitle, Qt::Key_Period, c.modifiers);
        EXPECT_EQ(d.txtTitle->text(), QStringLiteral("ab"));
        EXPECT_EQ(d.txtTitle->cursorPosition(), 2);
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("No Periods are allowed in this field."));
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Error!"));
        EXPECT_EQ(hook_.messages[0].style, ui::vbCritical | ui::vbOKOnly);
        QTest::keyClicks(d.txtTitle, QStringLiteral("c"));
        EXPECT_EQ(d.txtTitle->text(), QStringLiteral("abc"));
    }
    // Typed in one go: every full stop is left out.
    frmAddNet& d = ui::defaultInstance<frmAddNet>();
    d.txtTitle->clear();
    hook_.messages.clear();
    type(d.txtTitle, QStringLiteral("My.Site."));
    EXPECT_EQ(d.txtTitle->text(), QStringLiteral("MySite"));
    EXPECT_EQ(hook_.messages.size(), 2u);
    // The address takes full stops.
    type(d.txtURL, QStringLiteral("www.x.org"));
    EXPECT_EQ(d.txtURL->text(), QStringLiteral("www.x.org"));
    EXPECT_EQ(hook_.messages.size(), 2u);
}

// Tabbing into the address puts the caret after its text, not over it.
TEST_F(AddNetTest, AddressGetsTheCaretAtItsEnd)
{
    frmAddNet& d = ui::defaultInstance<frmAddNet>();
    d.Show();
    QApplication::setActiveWindow(&d);
    d.txtURL->setText(QStringLiteral("x.org"));
    d.txtURL->setCursorPosition(0);
    d.cboPrefix->setFocus();
    QTest::keyClick(d.cboPrefix, Qt::Key_Tab);
    ASSERT_TRUE(d.txtURL->hasFocus());
    EXPECT_EQ(d.txtURL->cursorPosition(), 5);
    EXPECT_FALSE(d.txtURL->hasSelectedText());
    QTest::keyClicks(d.txtURL, QStringLiteral("/a"));
    EXPECT_EQ(d.txtURL->text(), QStringLiteral("x.org/a"));
}

// OK with a title and an address writes <program folder>/Web/<title>.URL
// and embeds it where the caret is.
TEST_F(AddNetTest, OkWritesTheShortcutAndEmbedsIt)
{
    box->SetText(QStringLiteral("before after"));
    box->SetSelStart(7);
    insertLink([](frmAddNet& d) {
        fill(d, QStringLiteral("Home"), 0, QStringLiteral("www.example.org/a"));
        ok(d);
    });
    EXPECT_EQ(webFiles(), QStringList{QStringLiteral("Home.URL")});
    const QString shortcut = readFile(QStringLiteral("Web/Home.URL"));
    EXPECT_EQ(shortcut.split(QStringLiteral("\r\n")).mid(0, 2),
              (QStringList{QStringLiteral("[InternetShortcut]"), QStringLiteral("URL=http://www.example.org/a")}));
    EXPECT_EQ(embeddedObjects(), 1);
    EXPECT_EQ(box->Text(), QStringLiteral("before  after"));
    EXPECT_EQ(objectLabels(), QStringList{QStringLiteral("Home.URL")});
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
    EXPECT_EQ(errorLog(), QString());

    // Another scheme is written as chosen.
    insertLink([](frmAddNet& d) {
        d.txtTitle->clear();
        d.txtURL->clear();
        fill(d, QStringLiteral("Mail"), 2, QStringLiteral("me@example.org"));
        ok(d);
    });
    EXPECT_TRUE(readFile(QStringLiteral("Web/Mail.URL")).contains(QStringLiteral("\r\nURL=mailto:me@example.org\r\n")));
    EXPECT_EQ(embeddedObjects(), 2);
    EXPECT_EQ(objectLabels(), (QStringList{QStringLiteral("Home.URL"), QStringLiteral("Mail.URL")}));
}

// Without a title or an address, or when the user gives up, nothing is
// written or embedded.
TEST_F(AddNetTest, NothingInsertedWithoutBothFieldsOrOnCancel)
{
    const struct {
        const char* name;
        std::function<void(frmAddNet&)> user;
    } cases[] = {
        {"no title", [](frmAddNet& d) { fill(d, QString(), 0, QStringLiteral("www.x.org")), ok(d); }},
        {"no address", [](frmAddNet& d) { fill(d, QStringLiteral("Site"), 0, QString()), ok(d); }},
        {"cancel", [](frmAddNet& d) { fill(d, QStringLiteral("Site"), 0, QStringLiteral("www.x.org")), cancel(d); }},
        {"close box", [](frmAddNet& d) { fill(d, QStringLiteral("Site"), 0, QStringLiteral("www.x.org")), d.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (frmAddNet* open = ui::loadedInstance<frmAddNet>()) open->Unload();
        box->SetText(QStringLiteral("text"));
        insertLink(c.user);
        EXPECT_EQ(box->Text(), QStringLiteral("text"));
        EXPECT_EQ(embeddedObjects(), 0);
        EXPECT_TRUE(webFiles().isEmpty());
    }
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
    EXPECT_EQ(errorLog(), QString());
}

// After OK the next opening shows the last link again; after Cancel or the
// close box it starts blank.
TEST_F(AddNetTest, NextOpeningKeepsOkAndForgetsCancel)
{
    const struct {
        const char* name;
        std::function<void(frmAddNet&)> leave;
        bool kept;
    } cases[] = {
        {"ok", [](frmAddNet& d) { ok(d); }, true},
        {"cancel", [](frmAddNet& d) { cancel(d); }, false},
        {"close box", [](frmAddNet& d) { d.close(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (frmAddNet* open = ui::loadedInstance<frmAddNet>()) open->Unload();
        QApplication::processEvents();
        insertLink([&](frmAddNet& d) {
            fill(d, QStringLiteral("Site"), 3, QStringLiteral("x.org"));
            c.leave(d);
        });
        QApplication::processEvents();
        QString title, prefix, address;
        insertLink([&](frmAddNet& d) {
            title = d.txtTitle->text();
            prefix = d.cboPrefix->currentText();
            address = d.txtURL->text();
            cancel(d);
        });
        EXPECT_EQ(title, c.kept ? QStringLiteral("Site") : QString());
        EXPECT_EQ(prefix, c.kept ? QStringLiteral("gopher:") : QStringLiteral("http://"));
        EXPECT_EQ(address, c.kept ? QStringLiteral("x.org") : QString());
    }
}

// A shortcut that cannot be written is told once, with its title and the
// reason, and the editor notes it in the error log; nothing is embedded, and
// the dialog opens again with the title, scheme and address as typed, for
// the user to change them or give up.
TEST_F(AddNetTest, AShortcutThatCannotBeMadeIsToldAndTheDialogComesBackAsTyped)
{
    const struct {
        const char* name;
        QString title;
        bool webIsAFile;
        QString reason; // in the box, after the title
    } cases[] = {
        {"title leaves no file name", QStringLiteral("/"), false, QStringLiteral("Bad file name or number")},
        {"title too long for a file name", QString(300, QLatin1Char('x')), false,
         QStringLiteral("File name too long")},
        {"Web is a file", QStringLiteral("Site"), true, QStringLiteral("Path/File access error")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (frmAddNet* open = ui::loadedInstance<frmAddNet>()) open->Unload();
        QFile::remove(path(QStringLiteral("Web")));
        QDir(path(QStringLiteral("Web"))).removeRecursively();
        if (c.webIsAFile) writeFile(QStringLiteral("Web"), "a file where the folder should be");
        const qsizetype loggedBefore = errorLog().count(QStringLiteral("Source: clsEditBot.DoNetShortcut"));
        hook_.messages.clear();
        box->SetText(QStringLiteral("text"));
        int openings = 0;
        QString title, prefix, address;
        insertLink([&](frmAddNet& d) {
            if (++openings == 1) {
                fill(d, c.title, 3, QStringLiteral("x.org/a"));
                ok(d);
                return;
            }
            title = d.txtTitle->text();
            prefix = d.cboPrefix->currentText();
            address = d.txtURL->text();
            cancel(d);
        });
        EXPECT_EQ(openings, 2);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(prefix, QStringLiteral("gopher:"));
        EXPECT_EQ(address, QStringLiteral("x.org/a"));

        ASSERT_EQ(hook_.messages.size(), 1u) << messages().join('\n').toStdString();
        const QString told = hook_.messages[0].prompt;
        EXPECT_TRUE(told.contains(QStringLiteral("The shortcut \"") + c.title + QStringLiteral("\" could not be made: ")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(c.reason)) << told.toStdString();
        EXPECT_EQ(hook_.messages[0].style, ui::vbCritical | ui::vbOKOnly);
        EXPECT_EQ(errorLog().count(QStringLiteral("Source: clsEditBot.DoNetShortcut")), loggedBefore + 1);

        EXPECT_EQ(box->Text(), QStringLiteral("text"));
        EXPECT_EQ(embeddedObjects(), 0);
        EXPECT_TRUE(webFiles().isEmpty());
    }

    // A title changed in the dialog that came back makes the shortcut.
    if (frmAddNet* open = ui::loadedInstance<frmAddNet>()) open->Unload();
    QFile::remove(path(QStringLiteral("Web")));
    hook_.messages.clear();
    int openings = 0;
    insertLink([&](frmAddNet& d) {
        if (++openings == 1) {
            fill(d, QStringLiteral("/"), 0, QStringLiteral("www.x.org"));
        } else {
            d.txtTitle->setFocus();
            QTest::keyClick(d.txtTitle, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.txtTitle, QStringLiteral("Home"));
        }
        ok(d);
    });
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(webFiles(), QStringList{QStringLiteral("Home.URL")});
    EXPECT_TRUE(readFile(QStringLiteral("Web/Home.URL")).contains(QStringLiteral("\r\nURL=http://www.x.org\r\n")));
    EXPECT_EQ(objectLabels(), QStringList{QStringLiteral("Home.URL")});
}
