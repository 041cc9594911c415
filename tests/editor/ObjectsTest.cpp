#include "EditBotFixture.h"

#include "core/clsProgramInfo.h"
#include "editor/frmOE.h"
#include "editor/frmOEFileList.h"
#include "platform/rtf/Properties.h"
#include "support/EmbeddedObjects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextImageFormat>
#include <functional>
#include <sys/stat.h>

namespace {

// Inserting objects into the biography's entry through its bar (Insert
// Object, Insert Picture), and opening a file embedded in the entry with
// a double click.
class ObjectsTest : public EditBotFixture {
protected:
    void SetUp() override
    {
        EditBotFixture::SetUp();
        LastOEPath.clear();
        files_ = path(QStringLiteral("files"));
        ASSERT_TRUE(QDir().mkpath(files_));
    }

    void TearDown() override
    {
        ui::UnloadEveryForm();
        LastOEPath.clear();
        EditBotFixture::TearDown();
    }

    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString where = files_ + QLatin1Char('/') + name;
        QFile f(where);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return where;
    }

    QStringList objects() const { return embeddedObjects::labels(*box); }

    int pictures() const
    {
        int count = 0;
        for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.isImageFormat() && !f.hasProperty(rtf::kObjectClass)) count += it.fragment().length();
            }
        return count;
    }

    // Double-clicks the first embedded object of the entry with the mouse.
    void doubleClickObject() { embeddedObjects::doubleClick(*box); }

    // Puts a file into the entry as the Insert Object dialog does.
    void embed(const QString& name, const QByteArray& bytes)
    {
        hook_.fileAnswers = {ui::FileDialogAnswer{file(name, bytes), 1}};
        click(QStringLiteral("mnuInsertObject"));
        ASSERT_EQ(objects(), QStringList{name});
        hook_.messages.clear();
    }

    QString files_;
};

mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

} // namespace

// Insert Object asks for any file and embeds the chosen one at the
// selection; cancelled, it inserts nothing. Undo takes the object out.
TEST_F(ObjectsTest, InsertObjectEmbedsTheChosenFile)
{
    box->SetText(QStringLiteral("see XX here"));
    select(4, 2);
    bot->DropUndoSnapshot();
    click(QStringLiteral("mnuInsertObject"));  // no answer: cancelled
    ASSERT_EQ(hook_.fileRequests.size(), 1u);
    EXPECT_EQ(hook_.fileRequests[0].title, QStringLiteral("Insert Object"));
    EXPECT_EQ(hook_.fileRequests[0].kind, ui::FileDialogRequest::Kind::Open);
    EXPECT_EQ(ui::dialogFilters(hook_.fileRequests[0].filter), QStringList{QStringLiteral("All Files (*)")});
    EXPECT_EQ(box->Text(), QStringLiteral("see XX here"));
    EXPECT_TRUE(objects().isEmpty());

    hook_.fileAnswers = {ui::FileDialogAnswer{file(QStringLiteral("plan.ods"), "cells"), 1}};
    select(4, 2);
    click(QStringLiteral("mnuInsertObject"));
    EXPECT_EQ(objects(), QStringList{"plan.ods"});
    EXPECT_TRUE(box->Text().startsWith(QLatin1String("see ")));
    EXPECT_FALSE(box->Text().contains(QLatin1String("XX"))) << "the object replaced the selection";
    EXPECT_TRUE(box->TextRTF().contains(QLatin1String("\\objclass Package")));

    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text(), QStringLiteral("see XX here"));
    EXPECT_TRUE(objects().isEmpty());
    EXPECT_TRUE(hook_.messages.empty());
}

// A file gone before it could be read is logged, and the entry stays.
TEST_F(ObjectsTest, InsertObjectOfAMissingFileIsLogged)
{
    box->SetText(QStringLiteral("entry"));
    hook_.fileAnswers = {ui::FileDialogAnswer{files_ + QStringLiteral("/gone.bin"), 1}};
    click(QStringLiteral("mnuInsertObject"));
    EXPECT_EQ(box->Text(), QStringLiteral("entry"));
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("Source: modOLE.ShowOLEInsertDialog")));
}

// Undo after a picture from the explorer takes the picture out again.
TEST_F(ObjectsTest, UndoTakesAnExplorerPictureOut)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(files_ + QStringLiteral("/leaf.bmp"), "BMP"));
    box->SetText(QStringLiteral("before"));
    box->SetSelStart(6);
    LastOEPath = files_;
    hook_.modalScripts[QStringLiteral("frmOE")] = [](ui::Form& form) {
        auto& d = static_cast<frmOE&>(form);
        const auto item = d.filOLE->findItems(QStringLiteral("leaf.bmp"), Qt::MatchExactly);
        ASSERT_EQ(item.size(), 1);
        QTest::mouseClick(d.filOLE->viewport(), Qt::LeftButton, {}, d.filOLE->visualItemRect(item.first()).center());
        QTest::mouseClick(d.cmdAction[0], Qt::LeftButton);
    };
    click(QStringLiteral("mnuInsertGraphic"));
    ASSERT_EQ(pictures(), 1);
    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(pictures(), 0);
    EXPECT_EQ(box->Text(), QStringLiteral("before"));
    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(pictures(), 1) << "a second undo brings it back";
}

// A double-clicked file is opened only on the user's Yes, as a private copy
// under its own name with the same contents.
TEST_F(ObjectsTest, ADoubleClickedFileOpensAsAPrivateCopyOnYes)
{
    const QByteArray contents("a letter\r\nfrom a friend\x01\x02", 25);
    embed(QStringLiteral("letter.odt"), contents);

    hook_.answers = {ui::vbNo};
    doubleClickObject();
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("letter.odt")));
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("can harm your computer")));
    EXPECT_EQ(hook_.messages[0].style & 7, ui::vbYesNo);
    EXPECT_EQ(hook_.messages[0].title, clsProgramInfo::ProgramName());
    EXPECT_TRUE(hook_.openedUrls.empty()) << "No opens nothing";

    hook_.answers = {ui::vbYes};
    doubleClickObject();
    ASSERT_EQ(hook_.openedUrls.size(), 1u);
    const QUrl opened = hook_.openedUrls[0];
    ASSERT_TRUE(opened.isLocalFile());
    const QString copy = opened.toLocalFile();
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("letter.odt"));
    EXPECT_FALSE(copy.startsWith(files_)) << "a copy, not the original";
    QFile read(copy);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), contents);
    EXPECT_EQ(modeOf(copy), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(copy).absolutePath()), 0700u);

    // Opened again, it gets a copy of its own.
    hook_.answers = {ui::vbYes};
    doubleClickObject();
    ASSERT_EQ(hook_.openedUrls.size(), 2u);
    EXPECT_NE(hook_.openedUrls[1], opened);
    EXPECT_EQ(box->SelLength(), 0) << "the double click selects nothing";
}

// An embedded internet shortcut opens its address as a link would, without
// a question: web and mail addresses only, never a file. The address is read
// as UTF-8 when it is that, else in the Windows code page.
TEST_F(ObjectsTest, AnEmbeddedShortcutOpensItsAddressUnderTheLinkRule)
{
    const struct {
        const char* address;
        const char* opened;  // nullptr: nothing is opened
    } cases[] = {{"http://example.org/page", "http://example.org/page"},
                 {"https://example.org", "https://example.org"},
                 {"www.example.org", "http://www.example.org"},
                 {"http://ru.wikipedia.org/wiki/%D0%9C%D0%B8%D1%80", "http://ru.wikipedia.org/wiki/%D0%9C%D0%B8%D1%80"},
                 {"http://ru.wikipedia.org/wiki/\xd0\x9c\xd0\xb8\xd1\x80", "http://ru.wikipedia.org/wiki/%D0%9C%D0%B8%D1%80"},
                 {"http://example.org/caf\xe9/\x80", "http://example.org/caf%C3%A9/%E2%82%AC"},
                 {"file:///etc/passwd", nullptr},
                 {"ftp://example.org/x", nullptr},
                 {"", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        box->SetText(QString());
        hook_.openedUrls.clear();
        embed(QStringLiteral("Site.URL"),
              QByteArray("[InternetShortcut]\r\nURL=") + c.address + QByteArray("\r\n"));
        doubleClickObject();
        if (c.opened) {
            ASSERT_EQ(hook_.openedUrls.size(), 1u);
            EXPECT_EQ(hook_.openedUrls[0], QUrl(QString::fromLatin1(c.opened)));
        } else {
            EXPECT_TRUE(hook_.openedUrls.empty());
        }
        EXPECT_TRUE(hook_.messages.empty());
    }
}
