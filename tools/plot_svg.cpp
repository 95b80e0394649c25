/*
 * Builds a standalone SVG image from a PlotInput: a CIE 1931 xy diagram with the spectral locus,
 * an sRGB reference triangle and the profile's primaries and white, a square of tone curves, and a
 * caption of notes. PlotSvg sizes the image from the number of notes, then appends the group from
 * Chromaticities, the group from ToneCurves and the caption in that order. Numbers are printed
 * through Fixed, by way of Px at two decimals for coordinates and Unit at four for chromaticities
 * and curve values. Every text taken from the input passes through XmlText, which escapes it and
 * cuts it. XyFrame fits the diagram's axes to the locus and the plotted points, while the tone
 * curves use a fixed square. Markers and curves carry ids and data- attributes holding their
 * unscaled values, so the plotted numbers can be read back from the image.
 */
#include "tools/plot_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tonix_tool {

// Indexed by channel like kStyles, the primaries and the curves; the names also form the element
// ids primary-<name> and trc-<name>.
const char* const kChannelNames[kChannels] = {"red", "green", "blue"};

std::string Fixed(double v, int decimals) {
  // Values that would round to zero are set to zero first, so that -0.0004 at two decimals prints
  // "0.00" rather than "-0.00" (0.0004 < 0.5 * 10^-2).
  if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0.0;
  // Room for %f of the largest finite double, about 309 integer digits, plus the few decimals
  // asked for here; snprintf cuts anything longer.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

namespace {

// How each channel is drawn. Its tone curve is drawn the wider the earlier it comes, so that
// three equal curves stay visible.
struct ChannelStyle {
  const char* letter;
  const char* colour;
  double curveWidth;
};
// Curves are drawn in this order, so red goes underneath at 5 units wide and blue on top at 1.5.
constexpr ChannelStyle kStyles[kChannels] = {{"R", "#d62728", 5.0}, {"G", "#2ca02c", 3.0}, {"B", "#1f77b4", 1.5}};

// The CIE 1931 2-degree spectral locus: the chromaticities of the wavelengths from 380 nm to
// 700 nm in steps of 5 nm.
constexpr int kLocusFirstNm = 380;
// The entry for a wavelength is at (nm - 380) / 5, so 550 nm is entry 34. The table's 65 entries
// end at entry 64, which is 700 nm.
constexpr int kLocusStepNm = 5;
// Each row's trailing comment gives the wavelength of its first entry.
constexpr Chromaticity kLocus[] = {
    {0.1741, 0.0050}, {0.1740, 0.0050}, {0.1738, 0.0049}, {0.1736, 0.0049}, {0.1733, 0.0048},  // 380
    {0.1730, 0.0048}, {0.1726, 0.0048}, {0.1721, 0.0048}, {0.1714, 0.0051}, {0.1703, 0.0058},  // 405
    {0.1689, 0.0069}, {0.1669, 0.0086}, {0.1644, 0.0109}, {0.1611, 0.0138}, {0.1566, 0.0177},  // 430
    {0.1510, 0.0227}, {0.1440, 0.0297}, {0.1355, 0.0399}, {0.1241, 0.0578}, {0.1096, 0.0868},  // 455
    {0.0913, 0.1327}, {0.0687, 0.2007}, {0.0454, 0.2950}, {0.0235, 0.4127}, {0.0082, 0.5384},  // 480
    {0.0039, 0.6548}, {0.0139, 0.7502}, {0.0389, 0.8120}, {0.0743, 0.8338}, {0.1142, 0.8262},  // 505
    {0.1547, 0.8059}, {0.1929, 0.7816}, {0.2296, 0.7543}, {0.2658, 0.7243}, {0.3016, 0.6923},  // 530
    {0.3373, 0.6589}, {0.3731, 0.6245}, {0.4087, 0.5896}, {0.4441, 0.5547}, {0.4788, 0.5202},  // 555
    {0.5125, 0.4866}, {0.5448, 0.4544}, {0.5752, 0.4242}, {0.6029, 0.3965}, {0.6270, 0.3725},  // 580
    {0.6482, 0.3514}, {0.6658, 0.3340}, {0.6801, 0.3197}, {0.6915, 0.3083}, {0.7006, 0.2993},  // 605
    {0.7079, 0.2920}, {0.7140, 0.2859}, {0.7190, 0.2809}, {0.7230, 0.2770}, {0.7260, 0.2740},  // 630
    {0.7283, 0.2717}, {0.7300, 0.2700}, {0.7311, 0.2689}, {0.7320, 0.2680}, {0.7327, 0.2673},  // 655
    {0.7334, 0.2666}, {0.7340, 0.2660}, {0.7344, 0.2656}, {0.7346, 0.2654}, {0.7347, 0.2653},  // 680
};
// The wavelengths named along the locus.
constexpr int kNamedNm[] = {460, 470, 480, 490, 500, 510, 520, 530, 540, 550, 560, 570, 580, 590, 600, 620, 700};

// sRGB, drawn for reference: its primaries and its D65 white.
constexpr Chromaticity kSrgb[kChannels] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
// Also serves as the middle from which the wavelength labels point outward.
constexpr Chromaticity kD65 = {0.3127, 0.3290};

// Layout, in image units: the chromaticity diagram fits a box at (left, top); the tone curves
// take a square; the caption starts below both.
constexpr double kImageWidth = 1100;
// The diagram's box reaches at most x 550 and y 610, so its axis labels, 34 below its bottom, end
// above kCaptionTop.
constexpr double kXyLeft = 70, kXyTop = 70, kXyMaxWidth = 480, kXyMaxHeight = 540;
// The square spans 660 to 1060 across, inside kImageWidth, and ends at 470, so its label lines at
// 526, 544 and 562 also stay above the caption.
constexpr double kCurveLeft = 660, kCurveTop = 70, kCurveSize = 400;
constexpr double kCaptionTop = 680, kLineHeight = 18;
// Texts from a profile are cut to this many characters.
constexpr size_t kMaxTextCharacters = 200;

std::string Px(double v) { return Fixed(v, 2); }
std::string Unit(double v) { return Fixed(v, 4); }

// The Char production of XML 1.0; other control characters, surrogates, U+FFFE and U+FFFF are
// excluded.
bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The character of the UTF-8 sequence at text[at], and its length; false for a sequence
// that is not UTF-8 (cut short, overlong, a surrogate, beyond U+10FFFF).
bool DecodeUtf8(const std::string& text, size_t at, uint32_t* c, size_t* length) {
  unsigned lead = static_cast<unsigned char>(text[at]);
  // Lead bytes 110xxxxx, 1110xxxx and 11110xxx give lengths 2, 3 and 4. A continuation byte or a
  // lead from F8 up gives 0 and fails. The caller must pass at < text.size().
  size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || at + n > text.size()) return false;
  // 0x7F >> n keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  uint32_t value = n == 1 ? lead : lead & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    unsigned next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  // kSmallest[n] is the least value an n-byte sequence may carry. For example, C0 80 decodes to 0,
  // which is below 0x80, so it is rejected as overlong.
  static const uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *c = value;
  *length = n;
  return true;
}

// `text` as XML character data, cut to kMaxTextCharacters.
std::string XmlText(const std::string& text) {
  std::string out;
  size_t characters = 0;
  // Each step counts one character, whether it is a decoded one or a replaced byte.
  for (size_t at = 0; at < text.size(); ++characters) {
    // The check runs only while bytes remain, so a text of exactly 200 characters gets no
    // ellipsis.
    if (characters == kMaxTextCharacters) {
      out += "\xE2\x80\xA6";  // ellipsis
      break;
    }
    uint32_t c = 0;
    size_t length = 1;
    // Only one byte is skipped, so a sequence cut short yields one U+FFFD per byte. For example,
    // E2 82 gives two.
    if (!DecodeUtf8(text, at, &c, &length) || !IsXmlChar(c)) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      at += 1;
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Valid characters keep their original bytes, so multibyte UTF-8 passes through unchanged.
        out.append(text, at, length);
    }
    at += length;
  }
  return out;
}

// <text> at (x, y) with further attributes.
std::string Text(double x, double y, const std::string& attributes, const std::string& content) {
  // The attributes are inserted verbatim and only the content is escaped; the callers here build
  // attributes from constants, numbers and kChannelNames.
  return "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\"" + (attributes.empty() ? "" : " " + attributes) + ">" +
         XmlText(content) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& attributes) {
  return "<line x1=\"" + Px(x1) + "\" y1=\"" + Px(y1) + "\" x2=\"" + Px(x2) + "\" y2=\"" + Px(y2) + "\" " + attributes +
         "/>\n";
}

// Chromaticities on the diagram: one scale for both axes, y upward, the axes in whole tenths.
class XyFrame {
 public:
  // Starts from the bounds 0..0.8 across and 0..0.9 up, in tenths, and only ever widens them.
  explicit XyFrame(const PlotInput& input) {
    // The whole locus, widened to the plotted points within [-0.5, 1.5].
    auto widen = [this](const Chromaticity& c) {
      double xy[2] = {c.x, c.y};
      for (int i = 0; i < 2; ++i) {
        // Clamping to [-0.5, 1.5] keeps a wild point from shrinking the diagram without limit. The
        // value is then moved outward to whole tenths: x 0.83 makes hi 9, and x -0.07 makes lo -1.
        double v = std::clamp(xy[i], -0.5, 1.5) * 10.0;
        lo_[i] = std::min(lo_[i], static_cast<int>(std::floor(v)));
        hi_[i] = std::max(hi_[i], static_cast<int>(std::ceil(v)));
      }
    };
    for (const Chromaticity& c : input.primaries) widen(c);
    if (input.hasWhite) widen(input.white);
    // Image units per chromaticity unit, taken from the tighter of the two axes. For the default
    // bounds, 480 / 0.8 and 540 / 0.9 are both 600. Widening x to 0.9 gives 533.3, and the box
    // becomes 480 by 480.
    scale_ = std::min(kXyMaxWidth / ((hi_[0] - lo_[0]) / 10.0), kXyMaxHeight / ((hi_[1] - lo_[1]) / 10.0));
  }
  int lo(int axis) const { return lo_[axis]; }
  int hi(int axis) const { return hi_[axis]; }
  double X(double x) const { return kXyLeft + (x - lo_[0] / 10.0) * scale_; }
  // y is flipped: the top tenth hi_[1] maps to kXyTop, and smaller y lies lower in the image.
  double Y(double y) const { return kXyTop + (hi_[1] / 10.0 - y) * scale_; }
  double right() const { return X(hi_[0] / 10.0); }
  double bottom() const { return Y(lo_[1] / 10.0); }
  // The point's place, kept inside the diagram.
  double InsideX(double x) const { return std::clamp(X(x), kXyLeft, right()); }
  double InsideY(double y) const { return std::clamp(Y(y), kXyTop, bottom()); }

 private:
  int lo_[2] = {0, 0};  // tenths
  int hi_[2] = {8, 9};
  double scale_ = 0.0;
};

// An SVG points list, "x,y x,y ...", in image units.
std::string Points(const XyFrame& frame, const Chromaticity* points, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += (i == 0 ? "" : " ") + Px(frame.X(points[i].x)) + "," + Px(frame.Y(points[i].y));
  }
  return text;
}

std::string XyText(const Chromaticity& c) { return Unit(c.x) + ", " + Unit(c.y); }

// The clip path covers the framed area. The locus, the sRGB triangle and the primaries' triangle
// are clipped to it. The markers and labels are drawn after the clipped group, so they use InsideX
// and InsideY to stay in the box.
std::string Chromaticities(const PlotInput& input) {
  XyFrame frame(input);
  std::string svg = "<g id=\"chromaticity\">\n";
  svg += Text(kXyLeft, kXyTop - 12, "font-size=\"14\" font-weight=\"bold\"", "CIE 1931 xy chromaticity");
  svg += "<defs><clipPath id=\"xy-area\"><rect x=\"" + Px(kXyLeft) + "\" y=\"" + Px(kXyTop) + "\" width=\"" +
         Px(frame.right() - kXyLeft) + "\" height=\"" + Px(frame.bottom() - kXyTop) + "\"/></clipPath></defs>\n";
  // Grid and axes in tenths.
  for (int t = frame.lo(0); t <= frame.hi(0); ++t) {
    double x = frame.X(t / 10.0);
    svg += Line(x, kXyTop, x, frame.bottom(), "stroke=\"#e3e3e3\"");
    svg += Text(x, frame.bottom() + 16, "text-anchor=\"middle\"", Fixed(t / 10.0, 1));
  }
  for (int t = frame.lo(1); t <= frame.hi(1); ++t) {
    double y = frame.Y(t / 10.0);
    svg += Line(kXyLeft, y, frame.right(), y, "stroke=\"#e3e3e3\"");
    svg += Text(kXyLeft - 6, y + 4, "text-anchor=\"end\"", Fixed(t / 10.0, 1));
  }
  svg += Text((kXyLeft + frame.right()) / 2, frame.bottom() + 34, "text-anchor=\"middle\" font-style=\"italic\"", "x");
  svg += Text(kXyLeft - 40, (kXyTop + frame.bottom()) / 2, "font-style=\"italic\"", "y");
  svg += "<rect x=\"" + Px(kXyLeft) + "\" y=\"" + Px(kXyTop) + "\" width=\"" + Px(frame.right() - kXyLeft) +
         "\" height=\"" + Px(frame.bottom() - kXyTop) + "\" fill=\"none\" stroke=\"#444\"/>\n";

  svg += "<g clip-path=\"url(#xy-area)\">\n";
  // The spectral locus, closed by the line of purples; its chromaticities in data-xy.
  constexpr size_t kLocusPoints = sizeof kLocus / sizeof kLocus[0];
  std::string xy;
  for (size_t i = 0; i < kLocusPoints; ++i) xy += (i == 0 ? "" : " ") + Unit(kLocus[i].x) + "," + Unit(kLocus[i].y);
  // data-xy keeps the raw locus, with the first wavelength and the step, so the wavelength of each
  // pair can be recovered; points holds the same pairs in image units.
  svg += "<polygon id=\"locus\" data-first-nm=\"" + std::to_string(kLocusFirstNm) + "\" data-step-nm=\"" +
         std::to_string(kLocusStepNm) + "\" data-xy=\"" + xy + "\" points=\"" + Points(frame, kLocus, kLocusPoints) +
         "\" fill=\"#f6f6f6\" stroke=\"#222\" stroke-width=\"1.2\"/>\n";
  for (int nm : kNamedNm) {
    // Each named wavelength is a multiple of 5 from 460 to 700, so its index lands on an entry of
    // the table.
    const Chromaticity& c = kLocus[(nm - kLocusFirstNm) / kLocusStepNm];
    // Named outward, away from the middle of the diagram.
    double dx = c.x - kD65.x, dy = c.y - kD65.y, length = std::hypot(dx, dy);
    // uy is negated because image y grows downward while chromaticity y grows upward.
    double ux = dx / length, uy = -dy / length;
    double x = frame.X(c.x), y = frame.Y(c.y);
    svg += Line(x, y, x + 5 * ux, y + 5 * uy, "stroke=\"#222\"");
    // Labels pointing mostly right start at the tick, those pointing mostly left end at it, and
    // the rest are centred on it.
    const char* anchor = ux > 0.3 ? "start" : ux < -0.3 ? "end" : "middle";
    svg += Text(x + 9 * ux, y + 9 * uy + 3, std::string("font-size=\"9\" fill=\"#555\" text-anchor=\"") + anchor + "\"",
                std::to_string(nm));
  }
  // sRGB for reference, dashed.
  svg += "<polygon id=\"srgb\" class=\"reference\" points=\"" + Points(frame, kSrgb, kChannels) +
         "\" fill=\"none\" stroke=\"#777\" stroke-dasharray=\"6 4\"/>\n";
  svg += "<circle id=\"srgb-white\" class=\"reference\" cx=\"" + Px(frame.X(kD65.x)) + "\" cy=\"" +
         Px(frame.Y(kD65.y)) + "\" r=\"3\" fill=\"none\" stroke=\"#777\"/>\n";
  svg += "<polygon id=\"primaries\" points=\"" + Points(frame, input.primaries, kChannels) +
         "\" fill=\"#000\" fill-opacity=\"0.04\" stroke=\"#000\" stroke-width=\"1.5\"/>\n";
  svg += "</g>\n";

  // The markers, labelled outward from the middle of the triangle.
  double middleX = 0, middleY = 0;
  for (const Chromaticity& c : input.primaries) {
    middleX += frame.InsideX(c.x) / kChannels;
    middleY += frame.InsideY(c.y) / kChannels;
  }
  for (int i = 0; i < kChannels; ++i) {
    const Chromaticity& c = input.primaries[i];
    double x = frame.InsideX(c.x), y = frame.InsideY(c.y);
    double dx = x - middleX, dy = y - middleY, length = std::hypot(dx, dy);
    // A marker within one unit of the middle, for example when all three primaries coincide, gets
    // a fixed up-right direction instead of dividing by a near-zero length.
    if (length < 1) dx = 1, dy = -1, length = std::hypot(dx, dy);
    double ux = dx / length, uy = dy / length;
    svg += "<circle id=\"primary-" + std::string(kChannelNames[i]) + "\" class=\"primary\" data-x=\"" + Unit(c.x) +
           "\" data-y=\"" + Unit(c.y) + "\" cx=\"" + Px(x) + "\" cy=\"" + Px(y) + "\" r=\"5\" fill=\"" +
           kStyles[i].colour + "\" stroke=\"#000\"/>\n";
    const char* anchor = ux > 0.3 ? "start" : ux < -0.3 ? "end" : "middle";
    // The label is set 12 units out along the direction, with 4 added to centre the baseline.
    // Labels pointing downward move 6 more, so their text clears the marker.
    svg += Text(x + 12 * ux, y + 12 * uy + 4 + (uy > 0.3 ? 6 : 0), std::string("text-anchor=\"") + anchor + "\"",
                std::string(kStyles[i].letter) + " " + XyText(c));
  }
  if (input.hasWhite) {
    double x = frame.InsideX(input.white.x), y = frame.InsideY(input.white.y);
    svg += "<circle id=\"white\" class=\"white\" data-x=\"" + Unit(input.white.x) + "\" data-y=\"" +
           Unit(input.white.y) + "\" cx=\"" + Px(x) + "\" cy=\"" + Px(y) +
           "\" r=\"5\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"1.5\"/>\n";
    svg += Text(x + 9, y + 16, "", "W " + XyText(input.white));
  }
  // Legend in the empty upper right corner.
  double legendX = frame.right() - 170, legendY = kXyTop + 22;
  svg += Line(legendX, legendY - 4, legendX + 30, legendY - 4, "stroke=\"#000\" stroke-width=\"1.5\"");
  svg += Text(legendX + 38, legendY, "", "this profile");
  svg += Line(legendX, legendY + 14, legendX + 30, legendY + 14, "stroke=\"#777\" stroke-dasharray=\"6 4\"");
  svg += Text(legendX + 38, legendY + 18, "", "sRGB, D65 white");
  svg += "</g>\n";
  return svg;
}

std::string ToneCurves(const PlotInput& input) {
  // Maps 0..1 onto the square: x runs 660 to 1060, and y is flipped so output 1 lies at the top,
  // 70.
  auto x = [](double v) { return kCurveLeft + v * kCurveSize; };
  auto y = [](double v) { return kCurveTop + (1.0 - v) * kCurveSize; };
  std::string svg = "<g id=\"tone-curves\">\n";
  svg += Text(kCurveLeft, kCurveTop - 12, "font-size=\"14\" font-weight=\"bold\"", "Tone response curves");
  svg += "<defs><clipPath id=\"curve-area\"><rect x=\"" + Px(kCurveLeft) + "\" y=\"" + Px(kCurveTop) + "\" width=\"" +
         Px(kCurveSize) + "\" height=\"" + Px(kCurveSize) + "\"/></clipPath></defs>\n";
  for (int t = 0; t <= 10; ++t) {
    svg += Line(x(t / 10.0), y(0), x(t / 10.0), y(1), "stroke=\"#e3e3e3\"");
    svg += Line(x(0), y(t / 10.0), x(1), y(t / 10.0), "stroke=\"#e3e3e3\"");
    // Grid lines are drawn at every tenth, but numbers only at even tenths: 0.0, 0.2 and so on up
    // to 1.0.
    if (t % 2 != 0) continue;
    svg += Text(x(t / 10.0), y(0) + 16, "text-anchor=\"middle\"", Fixed(t / 10.0, 1));
    svg += Text(x(0) - 6, y(t / 10.0) + 4, "text-anchor=\"end\"", Fixed(t / 10.0, 1));
  }
  svg += Text(x(0.5), y(0) + 34, "text-anchor=\"middle\"", "input");
  svg +=
      Text(x(0) - 30, y(0.5) - 10,
           "text-anchor=\"middle\" transform=\"rotate(-90 " + Px(x(0) - 30) + " " + Px(y(0.5) - 10) + ")\"", "output");
  svg += "<rect x=\"" + Px(x(0)) + "\" y=\"" + Px(y(1)) + "\" width=\"" + Px(kCurveSize) + "\" height=\"" +
         Px(kCurveSize) + "\" fill=\"none\" stroke=\"#444\"/>\n";
  svg += "<g clip-path=\"url(#curve-area)\">\n";
  for (int i = 0; i < kChannels; ++i) {
    const std::vector<double>& samples = input.curves[i].samples;
    // A curve with no samples gets no polyline, but its label line below is still written, so the
    // reason it is missing stays visible.
    if (samples.empty()) continue;
    std::string xy, points;
    for (size_t k = 0; k < samples.size(); ++k) {
      // Sample k sits at input k / (n - 1): with 257 samples, k = 128 is 0.5. A single sample is
      // placed at 0 to avoid dividing by zero.
      double in = samples.size() == 1 ? 0.0 : static_cast<double>(k) / static_cast<double>(samples.size() - 1);
      xy += (k == 0 ? "" : " ") + Unit(in) + "," + Unit(samples[k]);
      points += (k == 0 ? "" : " ") + Px(x(in)) + "," + Px(y(samples[k]));
    }
    svg += "<polyline id=\"trc-" + std::string(kChannelNames[i]) + "\" class=\"trc\" data-xy=\"" + xy + "\" points=\"" +
           points + "\" fill=\"none\" stroke=\"" + kStyles[i].colour + "\" stroke-width=\"" +
           Fixed(kStyles[i].curveWidth, 1) + "\" stroke-linejoin=\"round\"/>\n";
  }
  svg += "</g>\n";
  for (int i = 0; i < kChannels; ++i) {
    // One label line per channel, starting 56 below the square and one kLineHeight apart.
    double top = y(0) + 56 + i * kLineHeight;
    const CurvePlot& curve = input.curves[i];
    // The swatch uses the curve's own width and colour, and only appears for a drawn curve.
    if (!curve.samples.empty()) {
      svg += Line(
          x(0), top - 4, x(0) + 30, top - 4,
          std::string("stroke=\"") + kStyles[i].colour + "\" stroke-width=\"" + Fixed(kStyles[i].curveWidth, 1) + "\"");
    }
    svg += Text(x(0) + 38, top, "id=\"trc-" + std::string(kChannelNames[i]) + "-label\"", curve.label);
  }
  svg += "</g>\n";
  return svg;
}

}  // namespace

std::string PlotSvg(const PlotInput& input) {
  // The caption's baselines are at 680 plus 18 per note, and the height adds 18 per note plus 10.
  // For example, three notes have baselines 680, 698 and 716, and a height of 744.
  std::string height = Px(kCaptionTop + kLineHeight * static_cast<double>(input.notes.size()) + 10);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Px(kImageWidth) + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + Px(kImageWidth) + " " + height + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<title>" + XmlText(input.title) + "</title>\n";
  // An opaque white background, so the image does not show through to whatever it is placed on.
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  svg += Text(20, 32, "id=\"title\" font-size=\"18\" font-weight=\"bold\"", input.title);
  // The two groups define clip paths with different ids, xy-area and curve-area, so both can share
  // the one document.
  svg += Chromaticities(input);
  svg += ToneCurves(input);
  svg += "<g id=\"caption\">\n";
  for (size_t i = 0; i < input.notes.size(); ++i) {
    svg += Text(20, kCaptionTop + kLineHeight * static_cast<double>(i), "", input.notes[i]);
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace tonix_tool
