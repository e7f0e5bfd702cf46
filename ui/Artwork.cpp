#include "ui/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quenthal::ui {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A badge: rounded square in the kind's colour, the waveform drawn on it in white.
struct TKindLook {
    QColor Fill;
};

const TKindLook kLooks[kPresetKindCount] = {
    {QColor(0x8a, 0x93, 0x9b)},  // free: slate
    {QColor(0x1f, 0x7a, 0xc4)},  // sine: blue
    {QColor(0xd9, 0x6c, 0x1e)},  // square: orange
    {QColor(0x7b, 0x4f, 0xc2)},  // sweep: violet
    {QColor(0xd4, 0x4a, 0x86)},  // pink noise: pink
    {QColor(0x5d, 0x6b, 0x78)},  // white noise: grey-blue
};

QPainterPath Waveform(int kind, const QRectF& box) {
    QPainterPath path;
    const double left = box.left(), width = box.width(), mid = box.center().y(), amp = box.height() / 2;
    const int steps = 64;
    switch (kind) {
        case 1:  // one and a half periods of a sine
            for (int i = 0; i <= steps; ++i) {
                const double t = static_cast<double>(i) / steps;
                const QPointF p(left + t * width, mid - amp * std::sin(t * 3 * kPi));
                i == 0 ? path.moveTo(p) : path.lineTo(p);
            }
            break;
        case 2: {  // two periods of a square
            const double q = width / 4;
            path.moveTo(left, mid + amp);
            for (int k = 0; k < 4; ++k) {
                const double y = (k % 2 == 0) ? mid - amp : mid + amp;
                path.lineTo(left + k * q, y);
                path.lineTo(left + (k + 1) * q, y);
            }
            break;
        }
        case 3:  // a rising-frequency sweep
            for (int i = 0; i <= steps * 2; ++i) {
                const double t = static_cast<double>(i) / (steps * 2);
                const QPointF p(left + t * width, mid - amp * std::sin(2 * kPi * (0.8 * t + 2.2 * t * t)));
                i == 0 ? path.moveTo(p) : path.lineTo(p);
            }
            break;
        case 4:
        case 5: {  // noise: a fixed pseudo-random trace, smoother for pink
            uint32_t seed = kind == 4 ? 0x2545F491u : 0x9E3779B9u;
            const int points = kind == 4 ? 14 : 26;
            double previous = 0;
            for (int i = 0; i <= points; ++i) {
                seed = seed * 1664525u + 1013904223u;
                double value = (static_cast<double>(seed >> 8) / (1u << 24)) * 2 - 1;
                // Adding the previous value smooths kind 4 but can push it beyond ±1, which the
                // clamp below cuts off.
                if (kind == 4) value = 0.55 * previous + 0.8 * value;
                previous = value;
                const QPointF p(left + width * i / points, mid - amp * std::clamp(value, -1.0, 1.0));
                i == 0 ? path.moveTo(p) : path.lineTo(p);
            }
            break;
        }
        default:
            break;
    }
    return path;
}

void DrawMemoryCard(QPainter& painter, const QRectF& box) {
    // A card with a cut corner and contacts: an empty memory key.
    QPainterPath card;
    // The cut takes 28 % of the width off the top right corner. The contacts split the width into
    // sevenths, with gold strips in the second, fourth and sixth, so strips and gaps are equally
    // wide. Each strip is 28 % of the height and ends 10 % above the bottom.
    const double cut = box.width() * 0.28;
    card.moveTo(box.left(), box.top());
    card.lineTo(box.right() - cut, box.top());
    card.lineTo(box.right(), box.top() + cut);
    card.lineTo(box.right(), box.bottom());
    card.lineTo(box.left(), box.bottom());
    card.closeSubpath();
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.setPen(Qt::NoPen);
    painter.drawPath(card);
    painter.setBrush(QColor(0xd8, 0xa8, 0x2a));
    const double w = box.width() / 7;
    for (int i = 0; i < 3; ++i)
        painter.drawRect(QRectF(box.left() + w * (1 + 2 * i), box.bottom() - box.height() * 0.38, w, box.height() * 0.28));
}

}  // namespace

QPixmap PresetKindPixmap(int kind, int size) {
    // An out-of-range kind falls back to 0 and gets the memory card badge.
    if (kind < 0 || kind >= kPresetKindCount) kind = 0;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the 1-pixel outline on pixel centres, so it is drawn sharp and
    // stays inside the pixmap.
    const QRectF badge(0.5, 0.5, size - 1.0, size - 1.0);
    QLinearGradient fill(badge.topLeft(), badge.bottomLeft());
    fill.setColorAt(0, kLooks[kind].Fill.lighter(125));
    fill.setColorAt(1, kLooks[kind].Fill.darker(110));
    painter.setBrush(fill);
    painter.setPen(QPen(kLooks[kind].Fill.darker(150), 1));
    painter.drawRoundedRect(badge, size * 0.18, size * 0.18);
    const double inset = size * 0.2;
    const QRectF inner = badge.adjusted(inset, inset, -inset, -inset);
    if (kind == 0) {
        DrawMemoryCard(painter, inner);
    } else {
        painter.setBrush(Qt::NoBrush);
        // The pen grows with the size but never drops below 1.2: size 16 gives 1.2 and size 32
        // about 2.3.
        painter.setPen(QPen(Qt::white, std::max(1.2, size / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(Waveform(kind, inner));
    }
    return pixmap;
}

QIcon PresetKindIcon(int kind) {
    QIcon icon;
    // Three sizes go into one icon, and Qt uses whichever fits the requested size best.
    for (int size : {16, 25, 32}) icon.addPixmap(PresetKindPixmap(kind, size));
    return icon;
}

QPixmap MarkerPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(size * 0.22, size * 0.15);
    arrow.lineTo(size * 0.85, size * 0.5);
    arrow.lineTo(size * 0.22, size * 0.85);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(0x0b, 0x6b, 0x1e), 1));
    painter.setBrush(QColor(0x2e, 0xc2, 0x4a));
    painter.drawPath(arrow);
    return pixmap;
}

namespace {

QPixmap ProgramIconPixmap(int size) {
    // A bench generator's face: dark screen with a green sine and a red output jack.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(size * 0.04, size * 0.12, size * 0.92, size * 0.76);
    QLinearGradient metal(body.topLeft(), body.bottomLeft());
    metal.setColorAt(0, QColor(0xe6, 0xe9, 0xec));
    metal.setColorAt(1, QColor(0x9a, 0xa3, 0xab));
    painter.setPen(QPen(QColor(0x4a, 0x52, 0x5a), std::max(1.0, size / 40.0)));
    painter.setBrush(metal);
    painter.drawRoundedRect(body, size * 0.08, size * 0.08);
    const QRectF screen(body.left() + size * 0.08, body.top() + size * 0.1, size * 0.56, body.height() - size * 0.2);
    painter.setBrush(QColor(0x10, 0x18, 0x14));
    painter.drawRoundedRect(screen, size * 0.04, size * 0.04);
    painter.setPen(QPen(QColor(0x5b, 0xff, 0x6a), std::max(1.5, size / 20.0)));
    painter.setBrush(Qt::NoBrush);
    // The screen trace is the same one and a half sine periods as the sine badge, inset from the
    // screen edge.
    painter.drawPath(Waveform(1, screen.adjusted(size * 0.05, size * 0.08, -size * 0.05, -size * 0.08)));
    const QPointF jack(body.right() - size * 0.16, body.center().y());
    painter.setPen(QPen(QColor(0x55, 0x10, 0x10), 1));
    painter.setBrush(QColor(0xd0, 0x2a, 0x2a));
    painter.drawEllipse(jack, size * 0.09, size * 0.09);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    painter.drawEllipse(jack, size * 0.035, size * 0.035);
    return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) icon.addPixmap(ProgramIconPixmap(size));
    return icon;
}

QPixmap SplashPicture() {
    const int width = 440, height = 300;
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Night-blue backdrop with a faint oscilloscope graticule.
    QRadialGradient glow(QPointF(width * 0.5, height * 0.45), width * 0.7);
    glow.setColorAt(0, QColor(0x12, 0x2a, 0x3c));
    glow.setColorAt(1, QColor(0x02, 0x06, 0x0b));
    painter.fillRect(pixmap.rect(), glow);
    painter.setPen(QPen(QColor(60, 120, 150, 70), 1));
    // There are vertical lines every 40 pixels from x 20, and six horizontal lines from y 30 to
    // 230, framing the traces.
    for (int x = 20; x < width; x += 40) painter.drawLine(x, 30, x, 230);
    for (int y = 30; y <= 230; y += 40) painter.drawLine(20, y, width - 20, y);
    // Three traces: sine, square and a sweep, as the generator's signals.
    const QRectF band(20, 50, width - 40, 160);
    struct TTrace { int Kind; QColor Colour; double Scale; };
    const TTrace traces[] = {{3, QColor(170, 120, 255, 150), 0.95},
                             {2, QColor(255, 150, 60, 140), 0.55},
                             {1, QColor(90, 255, 120, 255), 0.8}};
    // Traces are drawn in array order, so the thicker, opaque sine lands on top of the square and
    // the sweep. Scale is each trace's share of the band height.
    for (const TTrace& trace : traces) {
        const double h = band.height() * trace.Scale;
        const QRectF box(band.left(), band.center().y() - h / 2, band.width(), h);
        painter.setPen(QPen(trace.Colour, trace.Kind == 1 ? 3.0 : 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Waveform(trace.Kind, box));
    }
    // The name plate.
    QFont title("DejaVu Sans", 30, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    painter.setFont(title);
    painter.setPen(QColor(0xee, 0xf3, 0xf6));
    painter.drawText(QRectF(0, 228, width, 44), Qt::AlignCenter, "QUENTHAL");
    QFont subtitle("DejaVu Sans", 10);
    subtitle.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    painter.setFont(subtitle);
    painter.setPen(QColor(0x8f, 0xb8, 0xcc));
    painter.drawText(QRectF(0, 268, width, 24), Qt::AlignCenter, "MULTI-CHANNEL SIGNAL GENERATOR");
    painter.drawPixmap(18, 236, ProgramIconPixmap(40));
    return pixmap;
}

}  // namespace quenthal::ui
