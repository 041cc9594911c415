// Links in a long entry: a 100,000-word entry with links in it, in an
// editor bound to the editing controller and scrolled to its end.
//   (a) the word under the mouse over a word near the end (what every mouse
//       move does),
//   (b) the space typed after a link at the end: its key-up colours the link,
//   (c) the box's own character-at-point look-up at the same point,
// each the median of many runs, against a budget of 2 ms.
//   bench_links [runs]
#include "BenchEntry.h"
#include "BenchProgram.h"
#include "core/Globals.h"
#include "editor/clsEditBot.h"
#include "editor/clsTextStyles.h"
#include "editor/modRTFHyperLinks.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <cstdio>
#include <memory>

namespace {

constexpr int kWords = 100000;
constexpr double kBudgetMs = 2.0;

// Paragraphs of 60 words in two looks; every 97th word a web or mail link.
void fillEntry(QTextDocument& doc)
{
    const QStringList words = {QStringLiteral("today"), QStringLiteral("we"), QStringLiteral("walked"),
                               QStringLiteral("along"), QStringLiteral("the"), QStringLiteral("river"),
                               QStringLiteral("caf\u00e9"), QStringLiteral("morning"), QStringLiteral("and"),
                               QStringLiteral("wrote"), QStringLiteral("letters")};
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setFontPointSize(10);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (int w = 0; w < kWords; ++w) {
        if (w > 0 && w % 60 == 0) c.insertBlock();
        QString word = words.at(w % words.size());
        if (w % 97 == 0) word = w % 2 ? QStringLiteral("www.site%1.org").arg(w) : QStringLiteral("me%1@mail.org").arg(w);
        c.insertText(word + QLatin1Char(' '), w % 13 == 0 ? bold : plain);
    }
    c.endEditBlock();
}

// The centre of the character at a Text offset, in the box's pixels.
QPoint centreOf(ui::RichTextBox& box, int offset)
{
    QTextCursor c(box.document());
    c.setPosition(box.documentPosition(offset));
    const QRect left = box.cursorRect(c);
    c.setPosition(box.documentPosition(offset) + 1);
    const QRect right = box.cursorRect(c);
    return QPoint((left.x() + right.x()) / 2, left.center().y());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 201;

    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    gTextStyles = std::make_shared<clsTextStyles>();
    gTextStyles->Add(false, 0, false, false, false, false, 0, 10, QStringLiteral("Arial"), 1, QStringLiteral("Normal"), 0,
                     false, QStringLiteral("Normal"));

    QWidget window;
    window.resize(1000, 700);
    auto* bar = new ui::CommandBar(&window);
    bar->LoadLayout(programFolder() + QStringLiteral("/Bin/Default/bio.tb"));
    bar->setGeometry(0, 0, 1000, 100);
    auto* box = new ui::RichTextBox(&window);
    box->setGeometry(0, 110, 1000, 590);
    window.show();
    clsEditBot bot;
    bot.rtfEdit(box);
    bot.abEdit(bar);
    bot.MyInitialize();
    fillEntry(*box->document());
    box->setFocus();
    box->SetSelStart(box->textOffset(box->document()->characterCount() - 1));
    box->ensureCursorVisible();
    QApplication::processEvents();

    // A word near the end: the last link of the entry, under the mouse on
    // its third character.
    const QString text = box->Text();
    const int link = static_cast<int>(text.lastIndexOf(QStringLiteral("www.site")));
    const QPoint point = centreOf(*box, link + 2);
    const double x = ui::toTwips(point.x());
    const double y = ui::toTwipsY(point.y());
    const QString found = modRTFHyperLinks::GetLinkUnderMouse(box, x, y);
    if (found != text.mid(link, text.indexOf(QLatin1Char(' '), link) - link)) {
        std::fprintf(stderr, "the word under the mouse is \"%s\"\n", qPrintable(found));
        return 1;
    }

    const double underMouse = bench::medianMs(runs, [&] { modRTFHyperLinks::GetLinkUnderMouse(box, x, y); });
    int sink = 0;
    const double charFromPos = bench::medianMs(runs, [&] { sink += box->CharFromPos(point); });

    // Each round types a link at the end and presses the space: the key-up
    // that colours the link is timed.
    const double spaceUp = bench::medianOfRounds(
        runs,
        [&](int i) {
            QTest::keyClicks(box, QStringLiteral("www.l%1.org").arg(i));
            QTest::keyPress(box, Qt::Key_Space);
        },
        [&](int) { QTest::keyRelease(box, Qt::Key_Space); }, [](int) {});
    box->SetSelStart(box->SelStart() - 2);
    box->SetSelLength(1);
    const bool coloured = box->SelColor() == std::optional<qint32>(0xFF0000);

    std::printf("entry: %d words, %lld characters of text, %d paragraphs; median of %d runs\n", kWords,
                static_cast<long long>(text.size()), box->document()->blockCount(), runs);
    std::printf("%-48s %9s %9s\n", "operation", "median ms", "budget");
    std::printf("%-48s %9.3f %9.1f\n", "(a) word under the mouse (GetLinkUnderMouse)", underMouse, kBudgetMs);
    std::printf("%-48s %9.3f %9.1f\n", "(b) space after a link (FormatLinkBeforeCaret)", spaceUp, kBudgetMs);
    std::printf("%-48s %9.3f %9s\n", "(c) character at the point alone (CharFromPos)", charFromPos, "-");
    if (!coloured) std::printf("the typed links were not coloured\n");
    const QString log = bench::ProgramFolder::ErrorLog();
    if (!log.isEmpty()) std::printf("error log:\n%s\n", qPrintable(log));
    bot.rtfEdit(nullptr);
    gTextStyles.reset();
    return sink == -1 ? 2 : 0;
}
