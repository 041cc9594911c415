/*
 * Generates a repeatable rich-text document, turns it into RTF of roughly a wanted size, and times
 * callbacks by their median. buildEntry fills a QTextDocument from a fixed-seed number sequence;
 * makeEntryRtf adds pictures, serialises the result through rtf::Writer and starts again with a
 * rescaled text target when the bytes fall short. The timing functions are independent of the
 * builders and clock only the work callback, leaving preparation and checks outside the
 * measurement.
 */
#pragma once
// The long diary entry and the timing helper the benchmarks share.
#include "platform/rtf/Writer.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTextImageFormat>
#include <QUrl>
#include <QElapsedTimer>
#include <QFont>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

// A long diary entry: paragraphs of mixed formatting, some bulleted, some
// centred, with accented and typographic characters.
inline void buildEntry(QTextDocument& doc, qsizetype targetBytes)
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
    // Takes bits 16 to 30, since the low bits of such a generator repeat quickly. The first draw
    // from 12345 is 21468, and 21468 % 14 = 6 picks the first word, "café". Adding or reordering
    // draws changes all the text after them.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    int paragraph = 0;
    qsizetype written = 0;
    while (written < targetBytes) {
        QTextBlockFormat block;
        if (paragraph % 7 == 3) block.setAlignment(Qt::AlignHCenter);
        if (paragraph % 5 == 1) block.setLeftMargin(720 / 15.0);
        // A new document already holds one empty block, so paragraph 0 formats that one; inserting
        // there would leave a blank paragraph on top.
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
            // The 12 is a rough allowance per word for markup, so the total is an estimate. It is
            // tested only between paragraphs, so the last one is always completed.
            written += word.size() + 12;
        }
        ++paragraph;
    }
    c.endEditBlock();
}

// ... with `between` run, untimed, before each run.
inline double medianMs(int runs, const std::function<void()>& work, const std::function<void()>& between)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (between) between();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // Needs at least one run. With an even count this is the upper middle value: 4 runs give index
    // 2, the third smallest.
    return times[times.size() / 2];
}

inline double medianMs(int runs, const std::function<void()>& work) { return medianMs(runs, work, nullptr); }

// The median time of `work` over `runs` rounds, with untimed steps before and
// after each; all three get the round's number.
inline double medianOfRounds(int runs, const std::function<void(int)>& before, const std::function<void(int)>& work,
                             const std::function<void(int)>& after)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // Unlike the optional step in medianMs, both steps are called unconditionally, so pass an
        // empty lambda rather than a null function.
        before(i);
        QElapsedTimer t;
        t.start();
        work(i);
        times.push_back(t.nsecsElapsed() / 1e6);
        after(i);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// About `bytes` of RTF (at least 1 MB), with `pictures` small pictures spread
// over the entry.
inline QByteArray makeEntryRtf(qsizetype bytes, int pictures)
{
    qsizetype target = bytes;
    QByteArray rtf;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QTextDocument source;
        buildEntry(source, target);
        for (int i = 0; i < pictures; ++i) {
            QImage picture(160, 120, QImage::Format_RGB32);
            // The colour components stay within 0 to 255 up to i = 10, that is, for eleven
            // pictures.
            picture.fill(QColor(40 + 20 * i, 120, 200 - 15 * i));
            QPainter(&picture).drawEllipse(20, 10, 120, 100);
            const QUrl name(QStringLiteral("picture%1").arg(i));
            source.addResource(QTextDocument::ImageResource, name, picture);
            // Spaces the pictures evenly: 100 blocks and 3 pictures give blocks 25, 50 and 75.
            // Inserting an image adds no block, so the count holds throughout the loop.
            QTextCursor at(source.findBlockByNumber(source.blockCount() * (i + 1) / (pictures + 1)));
            QTextImageFormat image;
            image.setName(name.toString());
            at.insertImage(image);
        }
        rtf = rtf::Writer(source).write();
        if (rtf.size() >= bytes) break;
        // Scales the text by the shortfall plus a 64 KB margin: 1,000,000 wanted and 800,000
        // written raise a target of 1,000,000 to 1,331,920. The third result is returned even if
        // still short.
        target = target * (bytes + 65536) / rtf.size();
    }
    return rtf;
}

} // namespace bench
