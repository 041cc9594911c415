#include "EditBotFixture.h"

#include "editor/frmOE.h"
#include "editor/frmOEFileList.h"
#include "platform/db/Database.h"
#include "platform/rtf/Properties.h"
#include "support/EventSenders.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QtEndian>
#include <functional>

namespace {

const QString kNoPreview = QStringLiteral("No Preview Available");
const QStringList kPictureTypes = {QStringLiteral("All Files *.*"),     QStringLiteral("Bitmaps Images *.bmp"),
                                   QStringLiteral("Gif Images *.gif"),  QStringLiteral("Jpeg Images *.jpg"),
                                   QStringLiteral("Mpeg Movies *.mpg"), QStringLiteral("Quicktime Videos *.avi"),
                                   QStringLiteral("Pictures *.bmp;*.gif;*.jpg;*.jpeg;*.png")};
const QStringList kSoundTypes = {QStringLiteral("All Files *.*"), QStringLiteral("Wave Sounds *.wav"),
                                 QStringLiteral("Midi Sounds *.mid"), QStringLiteral("MP3 Sounds *.mp3")};

// The header of a tiny wave file: a second of silence is not needed, only
// a file a player would take for one.
QByteArray waveBytes()
{
    QByteArray b("RIFF");
    auto u32 = [&](quint32 v) {
        char buf[4];
        qToLittleEndian(v, buf);
        b.append(buf, 4);
    };
    auto u16 = [&](quint16 v) {
        char buf[2];
        qToLittleEndian(v, buf);
        b.append(buf, 2);
    };
    u32(36 + 4);
    b.append("WAVEfmt ");
    u32(16), u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
    b.append("data");
    u32(4);
    b.append("\x80\x80\x80\x80", 4);
    return b;
}

QImage picture(QRgb colour)
{
    QImage image(16, 10, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    return image;
}

struct BoxContent {
    int pictures = 0;
    QStringList objects;  // the names of the embedded files
};

// The biography's editor with the object explorer opened from its bar, and
// a folder of small media files the user looks at.
class ObjectExplorerTest : public EditBotFixture {
protected:
    void SetUp() override
    {
        EditBotFixture::SetUp();
        LastOEPath.clear();
        media_ = path(QStringLiteral("media"));
        ASSERT_TRUE(QDir().mkpath(media_ + QStringLiteral("/sub")));
        ASSERT_TRUE(picture(qRgb(200, 0, 0)).save(media(QStringLiteral("a.bmp")), "BMP"));
        ASSERT_TRUE(picture(qRgb(0, 200, 0)).save(media(QStringLiteral("b.BMP")), "BMP"));
        ASSERT_TRUE(picture(qRgb(0, 0, 200)).save(media(QStringLiteral("photo.jpeg")), "JPEG"));
        ASSERT_TRUE(picture(qRgb(90, 90, 0)).save(media(QStringLiteral("shot.png")), "PNG"));
        ASSERT_TRUE(picture(qRgb(0, 90, 90)).save(media(QStringLiteral("SHOT2.PNG")), "PNG"));
        ASSERT_TRUE(picture(qRgb(9, 9, 9)).save(media(QStringLiteral("sub/inner.png")), "PNG"));
        write(QStringLiteral("song.wav"), waveBytes());
        write(QStringLiteral("clip.mpg"), QByteArray("\x00\x00\x01\xBA movie", 11));
        write(QStringLiteral("drawing.wmf"), QByteArray("\xD7\xCD\xC6\x9A metafile", 13));
        write(QStringLiteral("broken.gif"), QByteArray("GIF89a but nothing more"));
        write(QStringLiteral("notes.txt"), QByteArray("plain words"));
        write(QStringLiteral("README"), QByteArray("no point in the name"));
    }

    void TearDown() override
    {
        ui::UnloadEveryForm();
        LastOEPath.clear();
        EditBotFixture::TearDown();
    }

    QString media(const QString& name) const { return media_ + QLatin1Char('/') + name; }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(media(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Opens the explorer with the bar's tool, in the media folder unless
    // the test says otherwise; `user` acts while the dialog is open.
    void open(const char* tool, const std::function<void(frmOE&)>& user, bool inMedia = true)
    {
        if (inMedia) LastOEPath = media_;
        bool ran = false;
        hook_.modalScripts[QStringLiteral("frmOE")] = [&](ui::Form& form) {
            ran = true;
            user(static_cast<frmOE&>(form));
        };
        click(QString::fromLatin1(tool));
        EXPECT_TRUE(ran) << "the explorer was shown modally";
        EXPECT_EQ(ui::loadedInstance<frmOE>(), nullptr) << "the explorer is unloaded once it is done";
    }
    void pictures(const std::function<void(frmOE&)>& user) { open("mnuInsertGraphic", user); }
    void sounds(const std::function<void(frmOE&)>& user) { open("mnuInsertSound", user); }

    static QStringList files(frmOE& d)
    {
        QStringList names;
        for (int i = 0; i < d.filOLE->count(); ++i) names << d.filOLE->item(i)->text();
        return names;
    }
    static void clickFile(frmOE& d, const QString& name)
    {
        const auto found = d.filOLE->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(d.filOLE->viewport(), Qt::LeftButton, {}, d.filOLE->visualItemRect(found.first()).center());
    }
    // Picks a type from the combo's open list with the mouse.
    static void chooseType(frmOE& d, const QString& type)
    {
        const int row = d.cboType->findText(type);
        ASSERT_GE(row, 0) << type.toStdString();
        d.cboType->showPopup();
        QAbstractItemView* list = d.cboType->view();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }
    // Types a pattern over the combo's text and presses Enter.
    static void typePattern(frmOE& d, const QString& pattern)
    {
        QLineEdit* edit = d.cboType->lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, pattern);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static void clickButton(frmOE& d, int index) { QTest::mouseClick(d.cmdAction[index], Qt::LeftButton); }
    static bool previewShown(frmOE& d)
    {
        return !d.imgPreview->isHidden() && d.lblCaptions->isHidden() && !d.imgPreview->pixmap().isNull();
    }
    static bool noPreviewShown(frmOE& d)
    {
        return d.imgPreview->isHidden() && !d.lblCaptions->isHidden() && d.lblCaptions->text() == kNoPreview;
    }

    BoxContent content() const
    {
        BoxContent c;
        for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.isImageFormat()) continue;
                // Neighbours of the same format share one fragment.
                for (int i = 0; i < it.fragment().length(); ++i) {
                    if (f.hasProperty(rtf::kObjectClass)) c.objects << f.stringProperty(rtf::kObjectLabel);
                    else ++c.pictures;
                }
            }
        return c;
    }

    QString media_;
};

} // namespace

// Picture mode opens on the bitmaps; each type shows its files, compared
// without case; "All Files" shows every file, also one without a point;
// a typed pattern with Enter lists its files. Sound mode has its own types
// and Play. The buttons stand in one column: OK, Apply, Cancel.
TEST_F(ObjectExplorerTest, TypesFilterTheFileList)
{
    pictures([&](frmOE& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Object Explorer"));
        QStringList types;
        for (int i = 0; i < d.cboType->count(); ++i) types << d.cboType->itemText(i);
        EXPECT_EQ(types, kPictureTypes);
        EXPECT_EQ(d.cboType->currentText(), QStringLiteral("Bitmaps Images *.bmp"));
        EXPECT_EQ(d.Path(), media_);
        EXPECT_EQ(files(d), (QStringList{"a.bmp", "b.BMP"}));
        EXPECT_TRUE(d.cmdPlay->isHidden());
        EXPECT_EQ(d.lblType->text(), QStringLiteral("File Type:"));
        EXPECT_EQ(d.fraPreview->title(), QStringLiteral("Preview"));
        EXPECT_TRUE(noPreviewShown(d));

        chooseType(d, QStringLiteral("All Files *.*"));
        EXPECT_EQ(files(d), (QStringList{"a.bmp", "b.BMP", "broken.gif", "clip.mpg", "drawing.wmf", "notes.txt",
                                         "photo.jpeg", "README", "shot.png", "SHOT2.PNG", "song.wav"}))
            << "every file, no folders";
        chooseType(d, QStringLiteral("Mpeg Movies *.mpg"));
        EXPECT_EQ(files(d), QStringList{"clip.mpg"});
        chooseType(d, QStringLiteral("Quicktime Videos *.avi"));
        EXPECT_TRUE(files(d).isEmpty());
        chooseType(d, QStringLiteral("Pictures *.bmp;*.gif;*.jpg;*.jpeg;*.png"));
        EXPECT_EQ(files(d), (QStringList{"a.bmp", "b.BMP", "broken.gif", "photo.jpeg", "shot.png", "SHOT2.PNG"}))
            << "every picture the program reads";
        typePattern(d, QStringLiteral("*.png"));
        EXPECT_EQ(files(d), (QStringList{"shot.png", "SHOT2.PNG"}));
        EXPECT_EQ(d.cboType->count(), kPictureTypes.size()) << "a typed pattern is no new type";
        EXPECT_TRUE(d.isVisible()) << "Enter in the combo does not close the dialog";

        const QRect ok = d.cmdAction[0]->geometry(), apply = d.cmdAction[2]->geometry(),
                    cancel = d.cmdAction[1]->geometry();
        EXPECT_EQ(ok.left(), apply.left());
        EXPECT_EQ(ok.left(), cancel.left());
        EXPECT_LT(ok.top(), apply.top());
        EXPECT_LT(apply.top(), cancel.top());
        EXPECT_EQ(d.cmdAction[0]->text(), QStringLiteral("&OK"));
        EXPECT_EQ(d.cmdAction[0]->toolTip(), QStringLiteral("Insert the object and close the window"));
        EXPECT_EQ(d.cmdAction[2]->text(), QStringLiteral("&Apply"));
        EXPECT_EQ(d.cmdAction[2]->toolTip(), QStringLiteral("Insert the object and leave the window open"));
        EXPECT_EQ(d.cmdAction[1]->text(), QStringLiteral("&Cancel"));
        EXPECT_EQ(d.cmdAction[1]->toolTip(), QStringLiteral("Close the window without creating an object"));
        clickButton(d, 1);
    });
    sounds([&](frmOE& d) {
        QStringList types;
        for (int i = 0; i < d.cboType->count(); ++i) types << d.cboType->itemText(i);
        EXPECT_EQ(types, kSoundTypes);
        EXPECT_EQ(d.cboType->currentText(), QStringLiteral("Wave Sounds *.wav"));
        EXPECT_EQ(files(d), QStringList{"song.wav"});
        EXPECT_FALSE(d.cmdPlay->isHidden());
        EXPECT_EQ(d.cmdPlay->text(), QStringLiteral(">> &Play"));
        QTest::keyClick(d.cboType->lineEdit(), Qt::Key_Escape);
    });
    EXPECT_TRUE(content().objects.isEmpty());
    EXPECT_EQ(content().pictures, 0);
    EXPECT_EQ(box->Text(), QString()) << "Cancel and Esc insert nothing";
    EXPECT_TRUE(hook_.messages.empty());
}

// Pictures Qt can read are previewed on a click; sounds, metafiles, text
// and a damaged picture show the label instead.
TEST_F(ObjectExplorerTest, ClickedPicturesArePreviewed)
{
    pictures([&](frmOE& d) {
        chooseType(d, QStringLiteral("All Files *.*"));
        const struct {
            const char* file;
            bool preview;
        } cases[] = {{"photo.jpeg", true}, {"song.wav", false}, {"a.bmp", true},       {"drawing.wmf", false},
                     {"shot.png", true},   {"notes.txt", false}, {"broken.gif", false}, {"README", false}};
        const QSize dialogSize = d.size();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            clickFile(d, QString::fromLatin1(c.file));
            EXPECT_EQ(previewShown(d), c.preview);
            EXPECT_EQ(noPreviewShown(d), !c.preview);
            // The buttons stay where the user's mouse expects them.
            QApplication::processEvents();
            EXPECT_EQ(d.size(), dialogSize);
        }
        // The preview holds the clicked picture.
        clickFile(d, QStringLiteral("photo.jpeg"));
        const QImage shown = d.imgPreview->pixmap().toImage();
        const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        EXPECT_GT(middle.blue(), 150);
        EXPECT_LT(middle.red(), 60);
        clickButton(d, 1);
    });
    EXPECT_EQ(box->Text(), QString());
}

// OK in sound mode without a file beeps and keeps the dialog open; with a
// file it embeds the file and closes. Apply embeds and stays open.
TEST_F(ObjectExplorerTest, SoundsAreEmbedded)
{
    box->SetText(QStringLiteral("Listen: "));
    box->SetSelStart(8);
    sounds([&](frmOE& d) {
        clickButton(d, 0);
        EXPECT_EQ(hook_.beeps, 1);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.IsLoaded());
        clickButton(d, 2);
        EXPECT_EQ(hook_.beeps, 2);
        EXPECT_TRUE(content().objects.isEmpty());

        clickFile(d, QStringLiteral("song.wav"));
        clickButton(d, 2);
        EXPECT_TRUE(d.isVisible()) << "Apply leaves the dialog open";
        EXPECT_EQ(content().objects, QStringList{"song.wav"});
        clickButton(d, 0);
        EXPECT_FALSE(d.IsLoaded()) << "OK closes the dialog";
    });
    EXPECT_EQ(content().objects, (QStringList{"song.wav", "song.wav"}));
    EXPECT_EQ(content().pictures, 0);
    EXPECT_TRUE(box->Text().startsWith(QLatin1String("Listen: ")));
    const QString rtf = box->TextRTF();
    EXPECT_EQ(rtf.count(QStringLiteral("\\objclass Package")), 2);
    EXPECT_EQ(hook_.beeps, 2);
    EXPECT_TRUE(hook_.messages.empty());
}

// A picture goes into the text as a picture, without the clipboard: its
// text is the same afterwards. Apply inserts and stays open; the picture
// comes back from the entry's rich text.
TEST_F(ObjectExplorerTest, PicturesGoIntoTheTextAndTheClipboardIsLeftAlone)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("words on the clipboard"));
    box->SetText(QStringLiteral("Look: "));
    box->SetSelStart(6);
    pictures([&](frmOE& d) {
        clickFile(d, QStringLiteral("a.bmp"));
        clickButton(d, 2);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(content().pictures, 1);
        typePattern(d, QStringLiteral("*.jpeg;*.png"));
        EXPECT_EQ(files(d), (QStringList{"photo.jpeg", "shot.png", "SHOT2.PNG"}));
        clickFile(d, QStringLiteral("photo.jpeg"));
        clickButton(d, 0);
        EXPECT_FALSE(d.IsLoaded());
    });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("words on the clipboard"));
    EXPECT_EQ(content().pictures, 2);
    EXPECT_TRUE(content().objects.isEmpty());
    const QString rtf = box->TextRTF();
    EXPECT_TRUE(rtf.contains(QLatin1String("\\pngblip")));
    EXPECT_TRUE(rtf.contains(QLatin1String("\\jpegblip")));
    box->SetTextRTF(rtf);
    EXPECT_EQ(content().pictures, 2);
    EXPECT_TRUE(box->Text().startsWith(QLatin1String("Look: ")));
    EXPECT_TRUE(hook_.messages.empty());
}

// A movie chosen in picture mode is embedded as an object; OK without a
// file there closes the dialog and inserts nothing.
TEST_F(ObjectExplorerTest, MoviesAreEmbeddedAsObjects)
{
    pictures([&](frmOE& d) {
        chooseType(d, QStringLiteral("Mpeg Movies *.mpg"));
        clickFile(d, QStringLiteral("clip.mpg"));
        EXPECT_TRUE(noPreviewShown(d));
        clickButton(d, 0);
    });
    EXPECT_EQ(content().objects, QStringList{"clip.mpg"});
    EXPECT_EQ(content().pictures, 0);
    pictures([&](frmOE& d) { clickButton(d, 0); });
    EXPECT_EQ(content().objects, QStringList{"clip.mpg"});
    EXPECT_EQ(hook_.beeps, 0);
}

// A file that cannot be read any more is reported and nothing goes in.
TEST_F(ObjectExplorerTest, AFileGoneMeanwhileIsReported)
{
    sounds([&](frmOE& d) {
        clickFile(d, QStringLiteral("song.wav"));
        ASSERT_TRUE(QFile::remove(media(QStringLiteral("song.wav"))));
        clickButton(d, 0);
    });
    EXPECT_TRUE(content().objects.isEmpty());
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("creating the new record")));
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("Source: Create Ole Object")));
}

// The second opening starts in the folder the first one showed when it
// closed, however it closed; at the first opening the lists show the home
// folder.
TEST_F(ObjectExplorerTest, TheNextOpeningStartsInTheLastFolder)
{
    open(
        "mnuInsertGraphic",
        [&](frmOE& d) {
            EXPECT_EQ(d.Path(), QDir::cleanPath(QDir::homePath()));
            EXPECT_EQ(d.drvOLE->currentText(), d.Path()) << "the drive list shows the folder listed";
            clickButton(d, 1);
        },
        false);
    pictures([&](frmOE& d) {
        const auto sub = d.dirOLE->findItems(QStringLiteral("sub"), Qt::MatchExactly);
        ASSERT_EQ(sub.size(), 1);
        const QPoint at = d.dirOLE->visualItemRect(sub.first()).center();
        QTest::mouseClick(d.dirOLE->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.dirOLE->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(d.Path(), media(QStringLiteral("sub")));
        chooseType(d, QStringLiteral("All Files *.*"));
        EXPECT_EQ(files(d), QStringList{"inner.png"});
        EXPECT_EQ(d.dirOLE->item(0)->text(), media(QStringLiteral("sub")));
        EXPECT_EQ(d.drvOLE->currentText(), media(QStringLiteral("sub")));
        d.Unload(ui::UnloadMode::User);  // the close box
    });
    EXPECT_EQ(LastOEPath, media(QStringLiteral("sub")));
    open(
        "mnuInsertSound",
        [&](frmOE& d) {
            EXPECT_EQ(d.Path(), media(QStringLiteral("sub")));
            // Up again with the keyboard.
            const auto up = d.dirOLE->findItems(QStringLiteral(".."), Qt::MatchExactly);
            ASSERT_EQ(up.size(), 1);
            d.dirOLE->setFocus();
            d.dirOLE->setCurrentItem(up.first());
            QTest::keyClick(d.dirOLE, Qt::Key_Return);
            EXPECT_EQ(d.Path(), media_);
            EXPECT_EQ(d.drvOLE->currentText(), media_);
            EXPECT_EQ(files(d), QStringList{"song.wav"});
            clickFile(d, QStringLiteral("song.wav"));
            clickButton(d, 0);
        },
        false);
    EXPECT_EQ(LastOEPath, media_);
    EXPECT_EQ(content().objects, QStringList{"song.wav"});
}

// Play hands the chosen file to the desktop; without a file, or when the
// desktop cannot open it, the user is told.
TEST_F(ObjectExplorerTest, PlayOpensTheFileOnTheDesktop)
{
    sounds([&](frmOE& d) {
        QTest::mouseClick(d.cmdPlay, Qt::LeftButton);
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.contains(
            QStringLiteral("The external program or Internet link failed to load correctly.")));
        EXPECT_TRUE(hook_.openedUrls.empty());

        clickFile(d, QStringLiteral("song.wav"));
        QTest::mouseClick(d.cmdPlay, Qt::LeftButton);
        ASSERT_EQ(hook_.openedUrls.size(), 1u);
        EXPECT_EQ(hook_.openedUrls[0], QUrl::fromLocalFile(media(QStringLiteral("song.wav"))));
        EXPECT_EQ(hook_.messages.size(), 1u);

        hook_.launchesSucceed = false;
        QTest::mouseClick(d.cmdPlay, Qt::LeftButton);
        ASSERT_EQ(hook_.messages.size(), 2u);
        EXPECT_EQ(hook_.messages[1].title, QStringLiteral("Internet Error"));
        EXPECT_TRUE(d.isVisible());
        clickButton(d, 1);
    });
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("Source: Play Multimedia in Object Explorer")));
    EXPECT_TRUE(content().objects.isEmpty());
}

// Play on one of the files of a database this process has open (the file,
// its log, its shared memory or a link to it) gives the refusal's one box
// and nothing more: the desktop is handed nothing, the clipboard keeps what
// it held, and the explorer stays open.
TEST_F(ObjectExplorerTest, PlayOnAFileOfAnOpenDatabaseGivesOnlyTheRefusal)
{
    db::Database database;
    database.open(media(QStringLiteral("diary.dat")), QStringLiteral("k3y"), db::Database::OpenMode::CreateIfMissing);
    database.execute(QStringLiteral("CREATE TABLE T (x)"));
    ASSERT_TRUE(QFile::link(media(QStringLiteral("diary.dat")), media(QStringLiteral("my diary.wav"))));
    const QString onTheClipboard = QStringLiteral("words on the clipboard");
    QGuiApplication::clipboard()->setText(onTheClipboard);
    for (const char* name : {"diary.dat", "diary.dat-wal", "diary.dat-shm", "my diary.wav"}) {
        SCOPED_TRACE(name);
        hook_.messages.clear();
        sounds([&](frmOE& d) {
            chooseType(d, QStringLiteral("All Files *.*"));
            clickFile(d, QString::fromLatin1(name));
            QTest::mouseClick(d.cmdPlay, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            clickButton(d, 1);
        });
        EXPECT_EQ(hook_.messages.size(), 1u) << messages().join(QLatin1Char('\n')).toStdString();
        if (!hook_.messages.empty()) {
            EXPECT_EQ(hook_.messages[0].prompt,
                      media(QString::fromLatin1(name)) +
                          QStringLiteral(" is this program's own database, in use: it cannot be opened."));
        }
        EXPECT_TRUE(hook_.openedUrls.empty());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), onTheClipboard);
    }
    EXPECT_TRUE(content().objects.isEmpty());
}

// The drive list shows the folder the lists show, then the mounted volumes;
// a volume that went away since is reported, and the list goes back to the
// folder still shown. A volume that can be opened is listed and shown.
TEST_F(ObjectExplorerTest, AVolumeThatCannotBeOpenedIsReported)
{
    const QString gone = path(QStringLiteral("unplugged"));
    pictures([&](frmOE& d) {
        ASSERT_GT(d.drvOLE->count(), 1);
        EXPECT_EQ(d.drvOLE->currentText(), media_);
        int root = -1;
        for (int i = 1; i < d.drvOLE->count(); ++i)
            if (d.drvOLE->itemData(i) == QStringLiteral("/")) root = i;
        ASSERT_GT(root, 0);

        const auto choose = [&](int row) {
            d.drvOLE->showPopup();
            QAbstractItemView* list = d.drvOLE->view();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(row, 0)).center());
        };
        d.drvOLE->addItem(gone, gone);
        choose(d.drvOLE->count() - 1);
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Error!"));
        EXPECT_EQ(hook_.messages[0].style, ui::vbCritical | ui::vbOKOnly);
        EXPECT_TRUE(hook_.messages[0].prompt.startsWith(
            QStringLiteral("There was an error accessing this drive.\r\nDescription: Path not found")));
        EXPECT_TRUE(hook_.messages[0].prompt.endsWith(
            QStringLiteral("\r\n\r\nPlease make sure that the drive is ready and try again.")));
        EXPECT_EQ(d.drvOLE->currentText(), media_);
        EXPECT_EQ(d.Path(), media_);
        EXPECT_EQ(files(d), (QStringList{"a.bmp", "b.BMP"}));

        choose(root);
        EXPECT_EQ(d.Path(), QStringLiteral("/"));
        EXPECT_EQ(d.drvOLE->currentText(), QStringLiteral("/"));
        EXPECT_EQ(hook_.messages.size(), 1u);
        clickButton(d, 1);
    });
}

// A file dragged out of the file list onto the entry is embedded there, and
// the dialog closes, keeping its folder. While the file is dragged the
// dialog is out of the way; a drag given up brings it back.
TEST_F(ObjectExplorerTest, AFileDraggedOntoTheEntryIsEmbeddedAndTheDialogCloses)
{
    box->SetText(QStringLiteral("dropped here"));
    pictures([&](frmOE& d) {
        const auto dragFile = [&] {
            const auto item = d.filOLE->findItems(QStringLiteral("b.BMP"), Qt::MatchExactly);
            ASSERT_EQ(item.size(), 1);
            QWidget* list = d.filOLE->viewport();
            const QPoint from = d.filOLE->visualItemRect(item.first()).center();
            sendMouse(list, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            for (int step = 1; step <= 4; ++step)
                sendMouse(list, QEvent::MouseMove, from + QPoint(0, step * QApplication::startDragDistance()),
                          Qt::NoButton, Qt::LeftButton);
        };
        // Given up: nothing dropped.
        bool hiddenWhileDragged = false;
        d.filOLE->runDrag = [&](QDrag&) {
            hiddenWhileDragged = d.isHidden();
            return Qt::IgnoreAction;
        };
        dragFile();
        EXPECT_TRUE(hiddenWhileDragged);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.IsLoaded());
        EXPECT_TRUE(content().objects.isEmpty());
        sendMouse(d.filOLE->viewport(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);

        // The desktop's drag: the file goes over the entry and is dropped.
        QList<QUrl> dragged;
        d.filOLE->runDrag = [&](QDrag& drag) {
            hiddenWhileDragged = d.isHidden();
            dragged = drag.mimeData()->urls();
            QWidget* target = box->viewport();
            const QPoint at(5, 5);
            QDragEnterEvent enter(at, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(target, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(target, &move);
            if (!move.isAccepted()) return Qt::IgnoreAction;
            QDropEvent drop(QPointF(at), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(target, &drop);
            return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        };
        hiddenWhileDragged = false;
        dragFile();
        EXPECT_TRUE(hiddenWhileDragged);
        EXPECT_EQ(dragged, QList<QUrl>{QUrl::fromLocalFile(media(QStringLiteral("b.BMP")))});
        EXPECT_FALSE(d.IsLoaded()) << "the dialog closed after the drop";
    });
    EXPECT_EQ(content().objects, QStringList{"b.BMP"});
    EXPECT_EQ(LastOEPath, media_);
}
