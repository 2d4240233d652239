// SPDX-License-Identifier: MIT
// In ui/res: g++ -fPIC tools/make_res.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/r && /tmp/r

// Draws the toolbar glyph strips (back.bmp, forward.bmp, each also @1.5x and @2x for screens
// of higher density) and the application icon
// (mainicon.png, and mainicon-64/128/256.png for the desktop's icon theme). Everything is
// drawn pixel by pixel from the ASCII maps below, so the output is reproducible and each pixel
// can be reviewed here. The brand word is hand-placed too: at 12 pixels a font renders it as
// a blur.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Map = std::vector<const char*>;
using Palette = std::map<char, QColor>;

// ---------------------------------------------------------------------------------------------
// Toolbar glyph strips
// ---------------------------------------------------------------------------------------------

// Key colour: the program treats the bottom-left pixel's colour as transparent, so the
// background is one solid colour that the glyphs never use.
const QColor kKey(0xff, 0x00, 0xff);

// Disabled look: the shape in flat grey over a white copy moved one pixel down-right.
const QColor kDisabledGrey(0x80, 0x80, 0x80);
const QColor kDisabledLight(0xff, 0xff, 0xff);

// '.' background, 'o' navy outline, 'c' light-cyan body, 'w' glint, 'b' blue shading.
const Palette kArrowPalette = {
    {'o', QColor(0x10, 0x24, 0x70)},
    {'c', QColor(0x9c, 0xe4, 0xfc)},
    {'w', QColor(0xe4, 0xfa, 0xff)},
    {'b', QColor(0x30, 0x84, 0xdc)},
};

// 12 x 10: the normal image of back.bmp (x 0..11). Column 11 and row 9 stay free for the
// white edge of the disabled copy.
const Map kBackArrow = {
    "....oo......", //
    "...owo......", //
    "..owcoooooo.", //
    ".owccccccco.", //
    "occccccccco.", //
    ".obbbbbbbbo.", //
    "..obboooooo.", //
    "...obo......", //
    "....oo......", //
    "............", //
};

// 13 x 10: the normal image of forward.bmp (x 0..12), the back arrow mirrored and moved one
// pixel right. Column 12 and row 9 stay free for the white edge of the disabled copy.
const Map kForwardArrow = {
    "......oo.....", //
    "......owo....", //
    ".oooooocwo...", //
    ".occcccccwo..", //
    ".occccccccco.", //
    ".obbbbbbbbo..", //
    ".oooooobbo...", //
    "......obo....", //
    "......oo.....", //
    ".............", //
};

// The back arrow again for screens of 1.5 and 2 device pixels per pixel: the same shape and
// colours, drawn anew at each density with one-pixel outlines, so it is sharp there instead of
// enlarged. The last two columns and rows stay free, as above.
const Map kBackArrow15 = {
    "......oo..........", //
    ".....owo..........", //
    "....owco..........", //
    "...owccooooooooo..", //
    "..owccccccccccco..", //
    ".owcccccccccccco..", //
    "occcccccccccccco..", //
    ".obbbbbbbbbbbbbo..", //
    "..obbbbbbbbbbbbo..", //
    "...obbbooooooooo..", //
    "....obbo..........", //
    ".....obo..........", //
    "......oo..........", //
    "..................", //
    "..................", //
};
const Map kBackArrow2x = {
    "........ooo.............", //
    ".......owco.............", //
    "......owcco.............", //
    ".....owccco.............", //
    "....owccccoooooooooooo..", //
    "...owcccccccccccccccco..", //
    "..owccccccccccccccccco..", //
    ".owcccccccccccccccccco..", //
    "occcccccccccccccccccco..", //
    "occcccccccccccccccccco..", //
    ".obbbbbbbbbbbbbbbbbbbo..", //
    "..obbbbbbbbbbbbbbbbbbo..", //
    "...obbbbbbbbbbbbbbbbbo..", //
    "....obbbbboooooooooooo..", //
    ".....obbbbo.............", //
    "......obbbo.............", //
    ".......obbo.............", //
    "........ooo.............", //
    "........................", //
    "........................", //
};

int mapWidth(const Map& map) {
    return static_cast<int>(std::strlen(map.front()));
}
int mapHeight(const Map& map) {
    return static_cast<int>(map.size());
}

// Paints every non-'.' cell of the map at (x0, y0). Cells whose character is missing from
// the palette are an error in the map.
bool paintMap(QImage& image, int x0, int y0, const Map& map, const Palette& palette) {
    for (int y = 0; y < mapHeight(map); ++y) {
        const char* row = map[static_cast<size_t>(y)];
        if (static_cast<int>(std::strlen(row)) != mapWidth(map)) {
            std::fprintf(stderr, "ragged map row %d\n", y);
            return false;
        }
        for (int x = 0; row[x] != '\0'; ++x) {
            if (row[x] == '.')
                continue;
            const auto it = palette.find(row[x]);
            if (it == palette.end()) {
                std::fprintf(stderr, "no colour for '%c'\n", row[x]);
                return false;
            }
            image.setPixelColor(x0 + x, y0 + y, it->second);
        }
    }
    return true;
}

// The disabled copy of a map: the white edge first, then the grey shape on top of it.
void paintDisabled(QImage& image, int x0, int y0, const Map& map) {
    for (int pass = 0; pass < 2; ++pass) {
        const int offset = pass == 0 ? 1 : 0;
        const QColor& colour = pass == 0 ? kDisabledLight : kDisabledGrey;
        for (int y = 0; y < mapHeight(map); ++y)
            for (int x = 0; x < mapWidth(map); ++x)
                if (map[static_cast<size_t>(y)][x] != '.')
                    image.setPixelColor(x0 + x + offset, y0 + y + offset, colour);
    }
}

// 96 dpi, so that the files do not depend on the machine that writes them.
void setResolution(QImage& image) {
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
}

bool saveBmp(const QImage& image, const QString& path) {
    // Format_RGB888 makes the BMP writer store true 24-bit pixels without alpha.
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    setResolution(rgb);
    if (!rgb.save(path, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The forward arrow of a back arrow: mirrored, so that its free column stays on the right, in a
// cell `width` wide.
Map mirrored(const Map& back, int width, std::vector<std::string>& rows) {
    rows.clear();
    for (const char* row : back) {
        std::string line(static_cast<size_t>(width), '.');
        const int last = mapWidth(back) - 1;
        for (int x = 0; x <= last; ++x)
            line[static_cast<size_t>(last - x)] = row[x];
        rows.push_back(line);
    }
    Map map;
    for (const std::string& line : rows)
        map.push_back(line.c_str());
    return map;
}

bool sameMap(const Map& a, const Map& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const char* x, const char* y) { return std::strcmp(x, y) == 0; });
}

// A strip of two images side by side, each width / 2 pixels wide: normal, then disabled.
bool makeStrip(const QString& path, int width, const Map& arrow) {
    const int cell = width / 2;
    const int height = mapHeight(arrow);
    if (mapWidth(arrow) != cell) {
        std::fprintf(stderr, "%s: map is %d wide, want %d\n", qPrintable(path), mapWidth(arrow),
                     cell);
        return false;
    }
    QImage strip(width, height, QImage::Format_RGB32);
    strip.fill(kKey);
    if (!paintMap(strip, 0, 0, arrow, kArrowPalette))
        return false;
    paintDisabled(strip, cell, 0, arrow);
    if (strip.pixelColor(0, strip.height() - 1) != kKey) {
        std::fprintf(stderr, "%s: bottom-left pixel is not the key colour\n", qPrintable(path));
        return false;
    }
    return saveBmp(strip, path);
}

// ---------------------------------------------------------------------------------------------
// Application icon, 32 x 32
// ---------------------------------------------------------------------------------------------

// The emblem, rows 0..10 of the icon: a red auspicious-cloud spiral whose tail sweeps out to
// the right as a ribbon. 'R' red, 'r' soft red (smooths the curves), 'O' ribbon, 'o' soft
// ribbon edge. The ribbon runs from orange on the left to yellow on the right.
const Map kEmblem = {
    "................................", //
    ".....rRRRRr.....................", //
    "...rRRRRRRRRr...................", //
    "..rRR......RRr..............oOo.", //
    "..RR..rRRr..RR............oOOo..", //
    "..RR.RR..RR.RR..........oOOOo...", //
    "..RR.RR.rRR.RR........oOOOo.....", //
    "..RR..Rr....RR.....oOOOOOo......", //
    "..rRR..rRRRRR...oOOOOOOo........", //
    "...rRR........oOOOOOOo..........", //
    "....rRRRRRRRRRROOOOo............", //
};
const QColor kCloudRed(0xd8, 0x24, 0x1c);
const QColor kRibbonLeft(0xf0, 0x6c, 0x10);
const QColor kRibbonRight(0xff, 0xd0, 0x20);
const int kRibbonFirstX = 14;
const int kRibbonLastX = 30;

// The brand word, 12 and 11 pixels wide by 12 high, painted in brand blue.
const Map kLan = {
    "B..B........", //
    ".B..BBBBBBBB", //
    "...B.......B", //
    "B..B.BBBBB.B", //
    ".B.B...B...B", //
    "...B.BBBBB.B", //
    "...B.B.B.B.B", //
    ".B.B.BBBBB.B", //
    ".B.B..BBB..B", //
    "B..B.B.B.B.B", //
    "B..B...B...B", //
    "...B......BB", //
};
const Map kYu = {
    "......B....", //
    "......B....", //
    "..B...BBBBB", //
    "..B...B....", //
    "B.B.B.B....", //
    "B.B.B.BBBBB", //
    "B.B.B.....B", //
    "B.B.B.....B", //
    "B.B.B.BBBBB", //
    "BBBBB.....B", //
    "..........B", //
    "........BB.", //
};
const QColor kBrandBlue(0x1c, 0x5c, 0xc0);

// Small capitals, 5 rows high, for the line of letters under the word.
const std::map<char, Map> kLetters = {
    {'L', {"x..", "x..", "x..", "x..", "xxx"}},      //
    {'A', {".x.", "x.x", "xxx", "x.x", "x.x"}},      //
    {'N', {"x..x", "xx.x", "x.xx", "x..x", "x..x"}}, //
    {'Y', {"x.x", "x.x", ".x.", ".x.", ".x."}},      //
    {'U', {"x.x", "x.x", "x.x", "x.x", "xxx"}},      //
};
const QColor kLetterColour(0x4c, 0x5c, 0x7c);

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The emblem map: red cells as they are, ribbon cells coloured by their column.
void paintEmblem(QImage& image) {
    const QColor white(Qt::white);
    for (int y = 0; y < mapHeight(kEmblem); ++y) {
        for (int x = 0; x < mapWidth(kEmblem); ++x) {
            const char cell = kEmblem[static_cast<size_t>(y)][x];
            const double t = double(x - kRibbonFirstX) / (kRibbonLastX - kRibbonFirstX);
            const QColor ribbon = mix(kRibbonLeft, kRibbonRight, std::clamp(t, 0.0, 1.0));
            switch (cell) {
            case 'R':
                image.setPixelColor(x, y, kCloudRed);
                break;
            case 'r':
                image.setPixelColor(x, y, mix(kCloudRed, white, 0.5));
                break;
            case 'O':
                image.setPixelColor(x, y, ribbon);
                break;
            case 'o':
                image.setPixelColor(x, y, mix(ribbon, white, 0.5));
                break;
            default:
                break;
            }
        }
    }
}

// Paints text in the small capitals, `gap` pixels between letters, centred on centreX.
bool paintLetters(QImage& image, int centreX, int y0, const char* text, int gap) {
    std::vector<const Map*> glyphs;
    int width = -gap;
    for (const char* c = text; *c != '\0'; ++c) {
        const auto it = kLetters.find(*c);
        if (it == kLetters.end()) {
            std::fprintf(stderr, "no letter '%c'\n", *c);
            return false;
        }
        glyphs.push_back(&it->second);
        width += mapWidth(it->second) + gap;
    }
    int x = centreX - width / 2;
    for (const Map* glyph : glyphs) {
        if (!paintMap(image, x, y0, *glyph, {{'x', kLetterColour}}))
            return false;
        x += mapWidth(*glyph) + gap;
    }
    return true;
}

bool savePng(QImage image, const QString& path) {
    setResolution(image);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Each pixel becomes a factor x factor block: the pixel art stays crisp in the larger sizes
// the desktop asks for, where a smooth scale would blur it.
QImage enlarge(const QImage& image, int factor) {
    QImage big(image.width() * factor, image.height() * factor, image.format());
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, image.pixel(x / factor, y / factor));
    return big;
}

bool makeIcon(const QDir& out) {
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::white);

    paintEmblem(icon);
    const Palette blue = {{'B', kBrandBlue}};
    if (!paintMap(icon, 3, 13, kLan, blue) || !paintMap(icon, 17, 13, kYu, blue))
        return false;
    if (!paintLetters(icon, 16, 26, "LANYU", 2))
        return false;

    // The icon is fully opaque.
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) != 255) {
                std::fprintf(stderr, "icon pixel (%d, %d) is not opaque\n", x, y);
                return false;
            }

    if (!savePng(icon, out.filePath(QStringLiteral("mainicon.png"))))
        return false;
    for (const int size : {64, 128, 256})
        if (!savePng(enlarge(icon, size / icon.width()),
                     out.filePath(QStringLiteral("mainicon-%1.png").arg(size))))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    std::vector<std::string> rows15, rows2x, rows1x;
    const Map forward15 = mirrored(kBackArrow15, 20, rows15);
    const Map forward2x = mirrored(kBackArrow2x, 26, rows2x);
    if (!sameMap(mirrored(kBackArrow, 13, rows1x), kForwardArrow)) {
        std::fprintf(stderr, "the forward arrow is not the back arrow mirrored\n");
        return 1;
    }
    const auto file = [&](const char* name) { return out.filePath(QLatin1String(name)); };
    const bool ok = makeStrip(file("back.bmp"), 25, kBackArrow) &&
                    makeStrip(file("forward.bmp"), 26, kForwardArrow) &&
                    makeStrip(file("back@1.5x.bmp"), 36, kBackArrow15) &&
                    makeStrip(file("forward@1.5x.bmp"), 40, forward15) &&
                    makeStrip(file("back@2x.bmp"), 48, kBackArrow2x) &&
                    makeStrip(file("forward@2x.bmp"), 52, forward2x) && makeIcon(out);
    return ok ? 0 : 1;
}
