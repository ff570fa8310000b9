/*
 * Turns a bar-code label's caption into digits, then into bar rectangles to draw. barcodeDigits
 * drops the bracket characters and maps each code from 130 to 229 to a digit pair.
 * interleaved2of5Bars encodes an even-length digit string with libzint and scales its vector bars
 * to mm. barcodeModuleWidth gives the narrow-bar width for a label's point size.
 */
#include "report/Barcode.h"

#include "report/Units.h"
#include "util/TextFile.h"

#include <zint.h>

#include <memory>

namespace irvalta::report {

std::optional<QString> barcodeDigits(const QString &caption)
{
    if (caption.size() < 2 || caption.front() != QLatin1Char('(') || caption.back() != QLatin1Char(')'))
        return std::nullopt;
    QString digits;
    for (qsizetype i = 1; i + 1 < caption.size(); ++i) {
        int code = caption[i].unicode();
        if (code > 0xFF) {
            // A caption decoded from Windows-1252 carries U+201A and the like
            // for the bytes 130 to 159.
            const QByteArray bytes = cp1252::encode(QString(caption[i]));
            // A character that encodes to more than one byte becomes -1 and fails the range check
            // below.
            code = bytes.size() == 1 ? quint8(bytes[0]) : -1;
        }
        if (code < 130 || code > 229)
            return std::nullopt;
        // Each character gives two digits: code 142 gives 142 - 130 = 12, written "12", and code
        // 135 gives "05".
        digits += QStringLiteral("%1").arg(code - 130, 2, 10, QLatin1Char('0'));
    }
    if (digits.isEmpty())
        return std::nullopt;
    return digits;
}

std::vector<QRectF> interleaved2of5Bars(const QString &digits, double moduleWidth, double height)
{
    // Interleaved 2 of 5 encodes digits in pairs, so an odd count is refused before zint is
    // called.
    if (digits.isEmpty() || digits.size() % 2 != 0)
        return {};
    // The deleter frees the symbol on every return path.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_C25INTER;
    symbol->show_hrt = 0;
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    const QByteArray data = digits.toLatin1();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()))
            >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector || symbol->width <= 0
        || symbol->vector->width <= 0)
        return {};
    // The vector's units per module depend on zint's scale; symbol->width is
    // the symbol's width in modules.
    const double mmPerUnit = moduleWidth * symbol->width / symbol->vector->width;
    std::vector<QRectF> bars;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        bars.emplace_back(r->x * mmPerUnit, 0.0, r->width * mmPerUnit, height);
    return bars;
}

double barcodeModuleWidth(double pointSize)
{
    return units::pointsToMm(pointSize) / 18.0;
}

} // namespace irvalta::report
