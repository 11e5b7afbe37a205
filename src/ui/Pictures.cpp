/*
 * Renders the program's pictures from the Qt resources: each name maps to an SVG under :/brivon,
 * drawn at the requested size as ARGB32. icon, processIcon and crossedIcon all build on render at
 * a 32-pixel glyph size. processIcon adds a faded copy for the unchecked state, and crossedIcon
 * paints a red cross over the glyph. Every read of a resource passes through ensureResources
 * first.
 */
#include "Pictures.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

// The resources live in a static library: they are registered explicitly,
// outside any namespace, before the first picture is read.
static void registerPictureResources() { Q_INIT_RESOURCE(brivon); }

namespace brivon::pictures {

namespace {

void ensureResources() {
    // A function-local static is initialised once, even across threads, so the resources are
    // registered on the first call only.
    static const bool registered = [] {
        registerPictureResources();
        return true;
    }();
    (void)registered;
}

QImage render(const QString& name, QSize size) {
    ensureResources();
    QImageReader reader(QStringLiteral(":/brivon/%1.svg").arg(name));
    // A default QSize is invalid, so in that case the picture keeps its own size.
    if (size.isValid()) reader.setScaledSize(size);
    // faded and crossedIcon rely on this 32-bit format; a failed read gives a null image.
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// The unselected look: grey, lighter, a little transparent.
QImage faded(QImage image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Maps gray 0..255 onto 110..240: black gives 110, white gives 240, and 128 gives 110
            // + 16640 / 255 = 175. Alpha drops to three quarters, for example from 255 to 191.
            const int gray = 110 + qGray(line[x]) * 130 / 255;
            line[x] = qRgba(gray, gray, gray, qAlpha(line[x]) * 3 / 4);
        }
    }
    return image;
}

constexpr int kGlyph = 32;

} // namespace

QPixmap pixmap(const QString& name, QSize size) { return QPixmap::fromImage(render(name, size)); }

QIcon icon(const QString& name) {
    QIcon result;
    result.addPixmap(pixmap(name, {kGlyph, kGlyph}));
    return result;
}

QIcon processIcon(const QString& name) {
    const QImage colour = render(name, {kGlyph, kGlyph});
    QIcon result;
    result.addPixmap(QPixmap::fromImage(colour), QIcon::Normal, QIcon::On);
    result.addPixmap(QPixmap::fromImage(faded(colour)), QIcon::Normal, QIcon::Off);
    return result;
}

QIcon crossedIcon(const QString& name) {
    QImage image = render(name, {kGlyph, kGlyph});
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 3.2, Qt::SolidLine, Qt::RoundCap));
    // The two strokes cross in the lower-right corner of the 32-pixel glyph, running from 18 to 29
    // on each axis.
    painter.drawLine(QPointF(18, 18), QPointF(29, 29));
    painter.drawLine(QPointF(29, 18), QPointF(18, 29));
    painter.end();
    QIcon result;
    result.addPixmap(QPixmap::fromImage(image));
    return result;
}

QByteArray placeholder() {
    ensureResources();
    QFile file(QStringLiteral(":/brivon/sinfoto.jpg"));
    // A resource that cannot be opened gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isTakenPicture(const QString& path) {
    static const QList<QByteArray> taken = {"jpeg", "jpg", "gif", "bmp", "png", "ico", "cur"};
    QImageReader reader(path);
    // The format the reader reports is lowercased before the comparison; a readable SVG, for
    // example, returns false because it is not in the list.
    return reader.canRead() && taken.contains(reader.format().toLower());
}

} // namespace brivon::pictures
