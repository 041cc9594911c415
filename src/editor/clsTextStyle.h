#pragma once

#include <QString>

// One named text style: the character and paragraph formatting it applies.
class clsTextStyle {
public:
    QString StyleName;
    int FontAlign = 0;  // 0 left, 1 right, 2 centre
    bool FontBold = false;
    bool FontBullet = false;
    qint32 FontColor = 0;
    bool FontItalics = false;
    QString FontName;
    int FontSize = 10;
    bool FontStrike = false;
    bool FontUnderline = false;
    bool Protected = false;
    qint32 SelIndent = 0;
};
