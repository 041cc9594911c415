// A picture another program put on the clipboard is pasted into a day as the
// Insert Picture command would put it in, is stored in the day's rich text
// and is shown when the day is read again; a picture copied out of a day
// reaches other programs as a picture too.
#include "support/EditKeysFixture.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextImageFormat>

namespace {

// A small picture with a few colours, so a changed pixel shows.
QImage sample()
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 12; ++x) image.setPixel(x, x % 8, qRgb(200, 20, 40));
    image.setPixel(11, 7, qRgb(10, 120, 250));
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, format);
    return bytes;
}

// The pictures the box shows, in their order.
std::vector<QImage> picturesOf(const ui::RichTextBox& box)
{
    std::vector<QImage> found;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat()) continue;
            const QVariant shown = box.document()->resource(
                QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name()));
            // Pictures side by side with one format are one fragment.
            for (int i = 0; i < it.fragment().length(); ++i)
                found.push_back(shown.typeId() == QMetaType::QByteArray ? QImage::fromData(shown.toByteArray())
                                                                         : shown.value<QImage>());
        }
    }
    return found;
}

bool samePixels(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

enum class PasteWay { CtrlV, EditMenu };

class PastedPictureTest : public EditKeysFixture {
protected:
    // What another program offers: the picture's file bytes under its type.
    static void putOnClipboard(const QString& type, const QByteArray& bytes)
    {
        auto* data = new QMimeData;
        data->setData(type, bytes);
        QApplication::clipboard()->setMimeData(data);
    }

    QString storedRichText()
    {
        return database().scalar(QStringLiteral("SELECT DiaryEntry FROM ddJournal")).asText();
    }

    // The day read again from the table, as after a restart.
    ui::RichTextBox* reopen()
    {
        gEditDiary->SaveData(true, false);
        closeEntry();
        open(QDate(2026, 12, 1));
        return main->txtDiary;
    }
};

// PNG and JPEG keep their bytes, a bitmap is stored as PNG; pasted with
// Ctrl+V or Edit > Paste, the picture is in the stored rich text and shows
// again when the day is read from the table.
TEST_F(PastedPictureTest, APictureFromTheClipboardIsStoredAndShownAgain)
{
    const QImage picture = sample();
    const struct {
        const char* type;
        const char* format;
        const char* blip;
        bool bytesKept;
        PasteWay way;
    } cases[] = {
        {"image/png", "PNG", "\\pngblip", true, PasteWay::CtrlV},
        {"image/jpeg", "JPEG", "\\jpegblip", true, PasteWay::EditMenu},
        {"image/bmp", "BMP", "\\pngblip", false, PasteWay::CtrlV},
    };
    ui::RichTextBox* box = show(Editor::DailyDiary, QStringLiteral("Sunset:"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QByteArray bytes = encoded(picture, c.format);
        putOnClipboard(QString::fromLatin1(c.type), bytes);
        box->setFocus();
        press(Qt::Key_End, Qt::ControlModifier);
        if (c.way == PasteWay::CtrlV) {
            press(Qt::Key_V, Qt::ControlModifier);
        } else {
            QMenu* menu = openEditMenu();
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(enabledIn(menu, "mnuPaste"));
            EXPECT_TRUE(clickPopupItem(menu, QStringLiteral("mnuPaste")));
        }
        ASSERT_EQ(picturesOf(*box).size(), 1u);
        const QString stored = [&] {
            box = reopen();
            return storedRichText();
        }();
        EXPECT_TRUE(stored.contains(QStringLiteral("{\\pict")));
        EXPECT_TRUE(stored.contains(QString::fromLatin1(c.blip)));
        if (c.bytesKept) {
            EXPECT_TRUE(stored.contains(QString::fromLatin1(bytes.toHex())));
        }
        const std::vector<QImage> shown = picturesOf(*box);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(c.format == QByteArrayLiteral("JPEG") || samePixels(shown.front(), picture));
        EXPECT_EQ(shown.front().size(), picture.size());
        EXPECT_EQ(box->Text().trimmed().left(7), "Sunset:");

        // Taken out again for the next kind.
        box->setFocus();
        press(Qt::Key_End, Qt::ControlModifier);
        press(Qt::Key_Backspace);
        ASSERT_TRUE(picturesOf(*box).empty());
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// Copied out of the day, a picture is offered as a picture as well as rich
// text, and pastes back into another day as the same picture.
TEST_F(PastedPictureTest, APictureCopiedOutOfADayIsOfferedAsAPicture)
{
    const QImage picture = sample();
    ui::RichTextBox* box = show(Editor::DailyDiary, QStringLiteral("Sunset:"));
    putOnClipboard(QStringLiteral("image/png"), encoded(picture, "PNG"));
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(picturesOf(*box).size(), 1u);
    QApplication::clipboard()->clear();

    press(Qt::Key_Left, Qt::ShiftModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasImage());
    EXPECT_TRUE(samePixels(qvariant_cast<QImage>(copied->imageData()), picture));
    EXPECT_TRUE(copied->hasFormat(QStringLiteral("text/rtf")));

    // The picture alone, as a program that takes no rich text sees it.
    putOnClipboard(QStringLiteral("image/png"), encoded(qvariant_cast<QImage>(copied->imageData()), "PNG"));
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_V, Qt::ControlModifier);
    const std::vector<QImage> shown = picturesOf(*box);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(samePixels(shown.back(), picture));
}

} // namespace
