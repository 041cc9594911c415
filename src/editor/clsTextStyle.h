#pragma once

#include <QString>
#include <QtGlobal>

// One named text style: the character and paragraph formatting it applies to
// a rich text selection. A plain record; it checks nothing and knows neither
// the collection nor the row it came from. A new record holds empty text,
// zeros and false.
class clsTextStyle {
public:
    bool Protected = false;    // the text is protected against editing
    qint32 SelIndent = 0;      // left indent of the paragraph, twips
    QString StyleName;         // also its key in the collection
    qint32 EntryID = 0;        // key of its TEXT_STYLES row; 0 when not read from one
    QString FontName;
    qint16 FontSize = 0;       // whole points
    qint32 FontColor = 0;      // RGB
    bool FontBold = false;
    bool FontItalics = false;
    bool FontUnderline = false;
    bool FontStrike = false;
    qint16 FontAlign = 0;      // 0 left, 1 right, 2 centre
    bool FontBullet = false;
};
