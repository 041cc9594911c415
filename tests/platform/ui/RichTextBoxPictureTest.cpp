/*
 * Checks that the rich text box inserts pictures and file objects, keeps their bytes, restores
 * them from its own rich text and refuses bad input unchanged. The fixture writes one small
 * drawing in three picture formats, plus a text file that is no picture, into a temporary
 * directory, and the tests insert these by path. Free helpers then read the result from the box's
 * QTextDocument: an image format found there gives the name under which the document holds the
 * picture's data. The double-click test also turns a document position into a viewport point, so
 * that real mouse events reach the object.
 */
#include "platform/rtf/Properties.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/RichTextBox.h"
#include "support/ControlErrors.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <gtest/gtest.h>

namespace {

using ui::RichTextBox;

// Pictures and embedded files of a document, in their order.
std::vector<QTextImageFormat> imagesOf(const QTextDocument& doc)
{
    // Neighbouring characters of equal format share one fragment, so the same picture twice in a
    // row can be a single fragment of length 2. Adding the format once per character counts it as
    // two.
    std::vector<QTextImageFormat> found;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i) found.push_back(it.fragment().charFormat().toImageFormat());
    return found;
}

QImage shownImage(const RichTextBox& box, const QTextImageFormat& f)
{
    // The resource may be encoded file bytes or an image already decoded, and both are accepted;
    // bytes that cannot be decoded give a null image.
    const QVariant v = box.document()->resource(QTextDocument::ImageResource, QUrl(f.name()));
    if (v.typeId() == QMetaType::QByteArray) return QImage::fromData(v.toByteArray());
    return v.value<QImage>();
}

QByteArray storedBytes(const RichTextBox& box, const QTextImageFormat& f)
{
    // The bytes are left undecoded, so a picture that was encoded anew differs here even when its
    // pixels are equal.
    return box.document()->resource(QTextDocument::ImageResource, QUrl(f.name())).toByteArray();
}

// A small picture with a few colours, so a changed pixel shows.
QImage sample(int w = 12, int h = 8)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The red line wraps at the bottom edge: at 12 by 8, column 7 is on row 7 and column 8 is back
    // on row 0. Column 11 lands on row 3, which leaves the last corner free for the blue pixel.
    for (int x = 0; x < w; ++x) image.setPixel(x, x % h, qRgb(200, 20, 40));
    image.setPixel(w - 1, h - 1, qRgb(10, 120, 250));
    return image;
}

class RichTextBoxPicture : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no test works with half of its
    // files. The text file is closed when its QFile goes out of scope, before the body reads it.
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        ASSERT_TRUE(sample().save(path("pic.png"), "PNG"));
        ASSERT_TRUE(sample().save(path("pic.jpeg"), "JPEG"));
        ASSERT_TRUE(sample().save(path("pic.bmp"), "BMP"));
        QFile text(path("notes.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }
    QString path(const char* name) const { return temp_.filePath(QString::fromLatin1(name)); }
    static QByteArray fileBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Each test gets its own fixture object and so its own directory, which is deleted with it.
    QTemporaryDir temp_;
};

} // namespace

// PNG and JPEG files keep their bytes, a bitmap becomes PNG; the picture
// replaces the selection, shows at its own size and comes back the same
// from the box's rich text.
TEST_F(RichTextBoxPicture, PicturesReplaceTheSelectionAndSurviveTextRtf)
{
    const struct {
        const char* file;
        const char* blip;
        bool bytesKept;
    } cases[] = {{"pic.png", "\\pngblip", true}, {"pic.jpeg", "\\jpegblip", true}, {"pic.bmp", "\\pngblip", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        RichTextBox box;
        box.SetText(QStringLiteral("one XX two"));
        // Positions 4 and 5 hold "XX". The picture takes their place as one character, so the text
        // is 4 + 1 + 4 = 9 long and the caret stands at 5.
        box.SetSelStart(4);
        box.SetSelLength(2);
        box.InsertPicture(path(c.file));
        EXPECT_EQ(box.Text().size(), QStringLiteral("one ").size() + 1 + QStringLiteral(" two").size());
        EXPECT_TRUE(box.Text().startsWith(QLatin1String("one ")));
        EXPECT_TRUE(box.Text().endsWith(QLatin1String(" two")));
        EXPECT_EQ(box.SelStart(), 5) << "the caret follows the picture";
        auto images = imagesOf(*box.document());
        ASSERT_EQ(images.size(), 1u);
        EXPECT_FALSE(images[0].hasProperty(rtf::kObjectClass)) << "a picture, not an embedded object";
        EXPECT_EQ(qRound(images[0].width()), 12);
        EXPECT_EQ(qRound(images[0].height()), 8);
        const QByteArray stored = storedBytes(box, images[0]);
        if (c.bytesKept) EXPECT_EQ(stored, fileBytes(path(c.file)));
        else EXPECT_TRUE(stored.startsWith("\x89PNG"));
        const QImage before = shownImage(box, images[0]);
        ASSERT_FALSE(before.isNull());

        const QString rtf = box.TextRTF();
        EXPECT_TRUE(rtf.contains(QLatin1String(c.blip)));
        // A second, empty box is used, so whatever it shows can only have come from the rich text.
        RichTextBox again;
        again.SetTextRTF(rtf);
        EXPECT_EQ(again.Text(), box.Text());
        images = imagesOf(*again.document());
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(storedBytes(again, images[0]), stored);
        const QImage after = shownImage(again, images[0]);
        // Image comparison also looks at the pixel format, which depends on the decoder, so both
        // sides are brought to the same one first.
        EXPECT_EQ(after.convertToFormat(QImage::Format_RGB32), before.convertToFormat(QImage::Format_RGB32));
        // Only the PNG file is held against the drawing itself: JPEG loses detail, and the bitmap,
        // though it has the same keyword, is ruled out by bytesKept.
        if (c.bytesKept && QByteArray(c.blip) == "\\pngblip") {
            EXPECT_EQ(after.convertToFormat(QImage::Format_RGB32), sample());
        }
    }
}

// One undo takes the picture out and brings the replaced text back.
TEST_F(RichTextBoxPicture, OneUndoTakesThePictureOut)
{
    RichTextBox box;
    box.SetText(QStringLiteral("keep this"));
    box.SetSelStart(5);
    box.SetSelLength(4);
    // Replacing "this" both removes text and inserts a picture, yet the single Undo below must
    // revert both.
    box.InsertPicture(sample(5, 5));
    ASSERT_EQ(imagesOf(*box.document()).size(), 1u);
    box.Undo();
    EXPECT_EQ(box.Text(), QStringLiteral("keep this"));
    EXPECT_TRUE(imagesOf(*box.document()).empty());
}

// Files that are missing or no pictures, and an empty image, change nothing.
TEST_F(RichTextBoxPicture, NoPictureChangesNothing)
{
    RichTextBox box;
    box.SetText(QStringLiteral("abc"));
    // Comparing the whole rich text after the three refusals also catches a changed format, which
    // plain text would not show.
    const QString rtf = box.TextRTF();
    EXPECT_EQ(errorNumber([&] { box.InsertPicture(path("missing.png")); }), 53);
    EXPECT_EQ(errorNumber([&] { box.InsertPicture(path("notes.txt")); }), 481);
    EXPECT_EQ(errorNumber([&] { box.InsertPicture(QImage()); }), 481);
    EXPECT_EQ(box.TextRTF(), rtf);
    // Protected text refuses a picture as it refuses text.
    box.SetSelStart(0);
    box.SetSelLength(3);
    box.SetSelProtected(true);
    // The file is a good picture, so the error can only come from the protection set on the
    // selected "abc".
    EXPECT_EQ(errorNumber([&] { box.InsertPicture(path("pic.png")); }), 32011);
    EXPECT_TRUE(imagesOf(*box.document()).empty());
}

namespace {

// The centre of the character at a document position, in the viewport.
QPoint centreOf(RichTextBox& box, int position)
{
    // The middle lies between the caret's places before and after the character, so both must be
    // on one line. The height is taken from the line's bottom, because a picture lower than the
    // line does not reach its top.
    QTextCursor c(box.document());
    c.setPosition(position);
    const QRect left = box.cursorRect(c);
    c.setPosition(position + 1);
    const QRect right = box.cursorRect(c);
    return QPoint((left.left() + right.left()) / 2, left.bottom() - 4);
}

// Counts from 0 and lowers the count only at image fragments, since the && skips the decrement for
// text. Unlike imagesOf it counts fragments, not characters. Returns -1 when there are too few.
int positionOfImage(const QTextDocument& doc, int which = 0)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat() && which-- == 0) return it.fragment().position();
    return -1;
}

} // namespace

// A double click on an embedded file hands out its name and contents and
// selects nothing, also after the text went through its rich text; a
// double click on a picture or a word does not.
TEST_F(RichTextBoxPicture, DoubleClickOnAnEmbeddedFileRaisesItsEvent)
{
    QWidget window;
    window.resize(600, 300);
    auto* box = new RichTextBox(&window);
    box->setGeometry(0, 0, 600, 300);
    window.show();
    box->SetText(QStringLiteral("word "));
    box->SetSelStart(5);
    box->InsertFileObject(path("notes.txt"));
    // The text is now "word ", the file at 5, a space at 6 and the picture at 7. The file also
    // counts as an image, so it is number 0 and the picture number 1.
    box->SetSelText(QStringLiteral(" "));
    box->InsertPicture(path("pic.png"));
    QSignalSpy opened(box, &RichTextBox::ObjectDblClick);

    for (const bool reloaded : {false, true}) {
        SCOPED_TRACE(reloaded ? "reloaded" : "inserted");
        // The second round runs on the same box, with its content replaced by what its own rich
        // text gives back.
        if (reloaded) box->SetTextRTF(box->TextRTF());
        opened.clear();
        const int object = positionOfImage(*box->document(), 0);
        ASSERT_GE(object, 0);
        box->SetSelStart(0);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, centreOf(*box, object));
        ASSERT_EQ(opened.size(), 1);
        // The file went in by its full path, but the event carries the bare name.
        EXPECT_EQ(opened[0][0].toString(), QStringLiteral("notes.txt"));
        EXPECT_EQ(opened[0][1].toByteArray(), QByteArray("not a picture"));
        EXPECT_EQ(box->SelLength(), 0);

        // The picture and the word are no embedded files.
        opened.clear();
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, centreOf(*box, positionOfImage(*box->document(), 1)));
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, centreOf(*box, 1));
        EXPECT_EQ(opened.size(), 0);
        EXPECT_EQ(box->SelText(), QStringLiteral("word")) << "a word is selected as usual";
    }
}
