// One key typed at the end of a 1 MB entry with pictures in an editor bound
// to the editing controller (the key's snapshot, the key itself, the tool
// states that follow the selection), against the same key in a plain text
// edit holding the same document.
//   bench_editbot [runs]
#include "BenchEntry.h"
#include "BenchProgram.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsProgramInfo.h"
#include "editor/clsEditBot.h"
#include "editor/clsTextStyles.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/RichTextBox.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>
#include <cstdio>
#include <memory>

namespace {

// Types one letter at the end of the box, the way a user's key arrives.
double typeAtEnd(QTextEdit& box, int runs)
{
    QTextCursor end(box.document());
    end.movePosition(QTextCursor::End);
    box.setTextCursor(end);
    QApplication::processEvents();
    return bench::medianMs(runs, [&] {
        QTest::keyClick(&box, Qt::Key_A);
        QApplication::processEvents();
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;

    // A program folder of its own, with the services the controller reads.
    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    gTextStyles = std::make_shared<clsTextStyles>();
    gTextStyles->Add(false, 0, false, false, false, false, 0, 10, QStringLiteral("Arial"), 1, QStringLiteral("Normal"), 0,
                     false, QStringLiteral("Normal"));

    const QByteArray rtf = bench::makeEntryRtf(1024 * 1024, 12);

    QWidget window;
    window.resize(1200, 800);
    auto* bar = new ui::CommandBar(&window);
    bar->LoadLayout(programFolder() + QStringLiteral("/Bin/Default/bio.tb"));
    bar->setGeometry(0, 0, 1200, 100);
    auto* box = new ui::RichTextBox(&window);
    box->setGeometry(0, 110, 1200, 690);
    window.show();
    clsEditBot bot;
    bot.rtfEdit(box);
    bot.abEdit(bar);
    bot.MyInitialize();
    box->SetTextRTF(QString::fromLatin1(rtf));
    const double controlled = typeAtEnd(*box, runs);

    QTextEdit plain;
    plain.resize(1200, 690);
    rtf::read(rtf, *plain.document());
    plain.show();
    const double bare = typeAtEnd(plain, runs);

    std::printf("entry: %.2f MB of RTF, 12 pictures; median of %d keys\n", rtf.size() / 1048576.0, runs);
    std::printf("one key: editor with the controller %7.2f ms   plain text edit %7.2f ms   (budget 16 ms)\n",
                controlled, bare);
    bot.rtfEdit(nullptr);
    gTextStyles.reset();
    return 0;
}
