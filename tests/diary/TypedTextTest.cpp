#include "support/AutoCorrectOn.h"
#include "support/DiaryEditorFixture.h"
#include "support/QueuedTyping.h"

#include "mainwindow/clsClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace {

using queuedTyping::kParagraph;

// Today's day open in the shown daily diary, with auto-correct on, so that
// every key runs the editor's key handlers and every space the look-up.
class TypedTextTest : public DiaryEditorFixture {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        autoCorrect.emplace();
        // The editing bar's paste goes through the program's clipboard.
        gClipboard = std::make_unique<clsClipboard>();
        main->resize(1000, 700);
        main->show();
        change(2, daily);
        ASSERT_TRUE(gEditDiary && gEditDiary->OpenEntryIs());
        main->txtDiary->setFocus();
    }

    void TearDown() override
    {
        DiaryEditorFixture::TearDown();
        autoCorrect.reset();
        gClipboard.reset();
    }

    // The stored plain text of today's day, as it is in the row.
    QString storedText()
    {
        return database()
            .scalar(QStringLiteral("SELECT CleanText FROM ddJournal WHERE DateVal = ? AND PendingDelete = 0"),
                    {os::isoText(kToday)})
            .asText();
    }

    std::optional<AutoCorrectOn> autoCorrect;
};

} // namespace

// Each key is handled while the next one already waits in the queue: the
// day holds the text in the order it was typed.
TEST_F(TypedTextTest, KeysTypedFastAreStoredInTheirOrder)
{
    ASSERT_EQ(gAutoCorrect->CheckThisWord(QStringLiteral("teh")), QStringLiteral("the"));
    queuedTyping::type(main->txtDiary, kParagraph);
    EXPECT_EQ(main->txtDiary->Text(), kParagraph);
    gEditDiary->SaveData(true, true);
    EXPECT_EQ(storedText(), kParagraph);
}

// A line, then a picture, an embedded file or a web link at its end; the
// user presses Ctrl+End and Enter and pastes two lines as plain text, rich
// text or HTML. The pasted lines are shown, saved and there when the day is
// opened again.
TEST_F(TypedTextTest, LinesPastedAfterAPictureAnObjectOrALinkAreSaved)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("dot.png"));
    QImage dot(6, 4, QImage::Format_RGB32);
    dot.fill(Qt::darkGreen);
    ASSERT_TRUE(dot.save(picture, "PNG"));
    const QString file = folder.filePath(QStringLiteral("list.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("milk\n");
    }
    ui::RichTextBox* box = main->txtDiary;
    const std::pair<const char*, std::function<void()>> anchors[] = {
        {"picture", [&] { box->InsertPicture(picture); }},
        {"object", [&] { box->InsertFileObject(file); }},
        {"link", [&] { QTest::keyClicks(box, QStringLiteral("www.example.org")); }},
    };
    const std::pair<const char*, std::function<QMimeData*()>> pastes[] = {
        {"plain",
         [] {
             auto* data = new QMimeData;
             data->setText(QStringLiteral("Pasted one.\nPasted two."));
             return data;
         }},
        {"rtf",
         [] {
             auto* data = new QMimeData;
             data->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi Pasted one.\\par Pasted two.}");
             return data;
         }},
        {"html",
         [] {
             auto* data = new QMimeData;
             data->setHtml(QStringLiteral("<p>Pasted one.</p><p>Pasted two.</p>"));
             return data;
         }},
    };
    const QString pasted = QStringLiteral("Pasted one.\r\nPasted two.");
    int day = 1;
    for (const auto& [anchor, insertAnchor] : anchors) {
        for (const auto& [kind, data] : pastes) {
            SCOPED_TRACE(std::string(anchor) + " then " + kind);
            const QDate date(2026, 11, day++);
            open(date);
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("First line "));
            insertAnchor();
            QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Return);
            QGuiApplication::clipboard()->setMimeData(data());
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            ASSERT_TRUE(box->Text().endsWith(pasted)) << box->Text().toStdString();
            gEditDiary->SaveData(true, true);
            EXPECT_TRUE(database()
                            .scalar(QStringLiteral("SELECT CleanText FROM ddJournal WHERE DateVal = ?"),
                                    {os::isoText(date)})
                            .asText()
                            .contains(pasted));
            open(date);
            EXPECT_TRUE(box->Text().startsWith(QStringLiteral("First line "))) << box->Text().toStdString();
            EXPECT_TRUE(box->Text().endsWith(pasted)) << box->Text().toStdString();
            gEditDiary->SaveData(true, true);
        }
    }
}
