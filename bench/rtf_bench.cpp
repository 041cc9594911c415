// Reading and writing a 1 MB rich-text entry, against Qt's own HTML reading
// and writing of the same content.
//   bench_rtf [runs]
#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"
#include "BenchEntry.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// The RTF is read once into a document and the HTML is made from that document, so both readers
// and both writers handle the same content. Nothing here sets a limit: the exit code is 0 whatever
// the times are.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    // An entry of about 1 MB of RTF.
    const QByteArray rtf = bench::makeEntryRtf(1024 * 1024, 0);
    QTextDocument entry;
    rtf::read(rtf, entry);
    const QString html = entry.toHtml();

    // Every round reads into a new document, here and for the HTML, so neither reader has to clear
    // old content first.
    const double rtfRead = bench::medianMs(runs, [&] {
        QTextDocument doc;
        rtf::read(rtf, doc);
    });
    const double htmlRead = bench::medianMs(runs, [&] {
        QTextDocument doc;
        doc.setHtml(html);
    });
    const double rtfWrite = bench::medianMs(runs, [&] { (void)rtf::Writer(entry).write(); });
    const double htmlWrite = bench::medianMs(runs, [&] { (void)entry.toHtml(); });
    const double rtfText = bench::medianMs(runs, [&] { (void)rtf::plainText(rtf); });

    // The HTML is measured in UTF-8 bytes, because the size of a QString counts UTF-16 units and
    // would not compare with the RTF's bytes.
    std::printf("entry: %lld characters, %d paragraphs; RTF %.2f MB, HTML %.2f MB; median of %d runs\n",
                static_cast<long long>(entry.characterCount()), entry.blockCount(), rtf.size() / 1048576.0,
                html.toUtf8().size() / 1048576.0, runs);
    // The ratio is RTF time over HTML time: 30 ms against 20 ms prints 1.50x, so below 1 the RTF
    // side is faster.
    std::printf("read : rtf::read %8.1f ms   QTextDocument::setHtml %8.1f ms   (%.2fx)\n", rtfRead, htmlRead,
                rtfRead / htmlRead);
    std::printf("write: rtf::Writer %8.1f ms   QTextDocument::toHtml  %8.1f ms   (%.2fx)\n", rtfWrite, htmlWrite,
                rtfWrite / htmlWrite);
    std::printf("plain text of the RTF (StripRTF): %.1f ms\n", rtfText);
    return 0;
}
