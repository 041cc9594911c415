// Reading and writing a 1 MB rich-text entry, against Qt's own HTML reading
// and writing of the same content.
//   bench_rtf [runs]
#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A long diary entry: paragraphs of mixed formatting, some bulleted, some
// centred, with accented and typographic characters.
void buildEntry(QTextDocument& doc, qsizetype targetBytes)
{
    const QStringList words = {QStringLiteral("today"), QStringLiteral("we"), QStringLiteral("walked"),
                               QStringLiteral("along"), QStringLiteral("the"), QStringLiteral("river"),
                               QStringLiteral("caf\u00e9"), QStringLiteral("\u201cquiet\u201d"),
                               QStringLiteral("morning"), QStringLiteral("and"), QStringLiteral("wrote"),
                               QStringLiteral("letters"), QStringLiteral("na\u00efve"), QStringLiteral("\u2013")};
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Times New Roman")});
    plain.setFontPointSize(10);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red = plain;
    red.setForeground(QColor(192, 0, 0));
    red.setFontItalic(true);
    QTextCharFormat arial = plain;
    arial.setFontFamilies({QStringLiteral("Arial")});
    arial.setFontPointSize(12);
    arial.setFontUnderline(true);
    const QTextCharFormat formats[] = {plain, plain, plain, bold, plain, red, plain, arial};

    QTextCursor c(&doc);
    c.beginEditBlock();
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    int paragraph = 0;
    qsizetype written = 0;
    while (written < targetBytes) {
        QTextBlockFormat block;
        if (paragraph % 7 == 3) block.setAlignment(Qt::AlignHCenter);
        if (paragraph % 5 == 1) block.setLeftMargin(720 / 15.0);
        if (paragraph > 0) c.insertBlock(block);
        else c.setBlockFormat(block);
        if (paragraph % 9 == 4) {
            QTextListFormat list;
            list.setStyle(QTextListFormat::ListDisc);
            c.createList(list);
        }
        for (int w = 0; w < 60; ++w) {
            const QString word = words.at(next() % words.size()) + QLatin1Char(' ');
            c.insertText(word, formats[next() % 8]);
            written += word.size() + 12;
        }
        ++paragraph;
    }
    c.endEditBlock();
}

double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    // An entry of about 1 MB of RTF.
    qsizetype target = 1024 * 1024;
    QByteArray rtf;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QTextDocument source;
        buildEntry(source, target);
        rtf = rtf::Writer(source).write();
        if (rtf.size() >= 1024 * 1024) break;
        target = target * (1024 * 1024 + 65536) / rtf.size();
    }
    QTextDocument entry;
    rtf::read(rtf, entry);
    const QString html = entry.toHtml();

    const double rtfRead = medianMs(runs, [&] {
        QTextDocument doc;
        rtf::read(rtf, doc);
    });
    const double htmlRead = medianMs(runs, [&] {
        QTextDocument doc;
        doc.setHtml(html);
    });
    const double rtfWrite = medianMs(runs, [&] { (void)rtf::Writer(entry).write(); });
    const double htmlWrite = medianMs(runs, [&] { (void)entry.toHtml(); });
    const double rtfText = medianMs(runs, [&] { (void)rtf::plainText(rtf); });

    std::printf("entry: %lld characters, %d paragraphs; RTF %.2f MB, HTML %.2f MB; median of %d runs\n",
                static_cast<long long>(entry.characterCount()), entry.blockCount(), rtf.size() / 1048576.0,
                html.toUtf8().size() / 1048576.0, runs);
    std::printf("read : rtf::read %8.1f ms   QTextDocument::setHtml %8.1f ms   (%.2fx)\n", rtfRead, htmlRead,
                rtfRead / htmlRead);
    std::printf("write: rtf::Writer %8.1f ms   QTextDocument::toHtml  %8.1f ms   (%.2fx)\n", rtfWrite, htmlWrite,
                rtfWrite / htmlWrite);
    std::printf("plain text of the RTF (StripRTF): %.1f ms\n", rtfText);
    return 0;
}
