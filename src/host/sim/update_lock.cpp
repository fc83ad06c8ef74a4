#include "host/sim/update_lock.h"

#include "host/sim/display.h"
#include "host/update_lock.h"

#include <algorithm>
#include <map>

namespace host::sim {
namespace {

LockRecord gLock;
bool gRefuse = false;
Hptr gPointer = kDesktopPointer;
std::map<std::pair<std::pair<int, int>, std::string>, int> gTexts;

// The pel value that a colour is drawn with: an index of the nearest real
// colour below 24 bits.
std::uint32_t PenValue(Rgb colour) {
    const SimDisplay& d = Display();
    if (d.bitCount == 24) return colour;
    std::uint32_t best = 0;
    long bestDistance = -1;
    for (std::uint32_t i = 0; i < d.realColours.size() && i < (1u << d.bitCount); ++i) {
        const Rgb c = d.realColours[i];
        const long dr = long(c >> 16 & 0xFF) - long(colour >> 16 & 0xFF);
        const long dg = long(c >> 8 & 0xFF) - long(colour >> 8 & 0xFF);
        const long db = long(c & 0xFF) - long(colour & 0xFF);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// What is drawn on, shown on the overlay where asked.
Picture gPicture;

void Put(std::int32_t x, std::int32_t y, std::uint32_t pen, Mix mix) {
    Picture& p = gPicture;
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    std::uint32_t& pel = p.pels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)];
    pel = mix == Mix::Xor ? pel ^ pen : pen;
}

// Each rectangle clipped to the screen, for every pel in it.
template <class Pel> void EachPel(const std::vector<Rect>& rects, Pel pel) {
    for (const Rect& r : rects) {
        const std::int32_t l = std::max(r.left, 0), b = std::max(r.bottom, 0);
        const std::int32_t rt = std::min(r.right, gPicture.width);
        const std::int32_t t = std::min(r.top, gPicture.height);
        for (std::int32_t y = b; y < t; ++y)
            for (std::int32_t x = l; x < rt; ++x)
                pel(x, y);
    }
}

constexpr std::int32_t kCell = 6;

Rect TextCells(Point at, const std::string& text) {
    return {at.x, at.y, at.x + std::int32_t(text.size()) * kCell, at.y + kCell};
}

// Texts that the rectangles meet are no longer on the picture.
void Overdrawn(const std::vector<Rect>& rects) {
    for (auto t = gTexts.begin(); t != gTexts.end();) {
        const Rect c = TextCells({t->first.first.first, t->first.first.second}, t->first.second);
        const bool met = std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
            return r.left < c.right && c.left < r.right && r.bottom < c.top && c.bottom < r.top;
        });
        t = met ? gTexts.erase(t) : std::next(t);
    }
}

void ListTexts() {
    gLock.texts.clear();
    for (const auto& [key, count] : gTexts)
        if (count % 2) gLock.texts.push_back({{key.first.first, key.first.second}, key.second});
}

class SimLockedScreen final : public LockedScreen {
  public:
    SimLockedScreen() {
        const SimDisplay& d = Display();
        Picture frozen{d.width, d.height, {}};
        for (std::int32_t y = 0; y < d.height; ++y)
            for (std::int32_t x = 0; x < d.width; ++x)
                frozen.pels.push_back(PelAt(x, y));
        ++gLock.taken;
        gLock.held = true;
        gLock.frozen = frozen;
        gLock.overlay = frozen;
        gPicture = frozen;
        gTexts.clear();
        ListTexts();
    }
    ~SimLockedScreen() override {
        gLock.held = false;
        gLock.pointerAtRelease = gPointer;
    }

    void Fill(const std::vector<Rect>& rects, Rgb colour, Mix mix) override {
        const std::uint32_t pen = PenValue(colour);
        EachPel(rects, [&](std::int32_t x, std::int32_t y) { Put(x, y, pen, mix); });
        if (mix == Mix::Overpaint) {
            Overdrawn(rects);
            ListTexts();
        }
    }

    // Each character a cell 6 pels wide: a column for each set bit of its
    // code, from the baseline up, so that two texts differ on the screen.
    void Text(Point at, const std::string& text, Rgb colour, Mix mix) override {
        const std::uint32_t pen = PenValue(colour);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto code = static_cast<unsigned char>(text[i]);
            const std::int32_t x = at.x + std::int32_t(i) * kCell;
            for (int bit = 0; bit < 8; ++bit)
                if (code >> bit & 1) Put(x + bit % 4, at.y + bit / 4 * 3 + bit % 3, pen, mix);
        }
        if (mix == Mix::Xor)
            ++gTexts[{{at.x, at.y}, text}];
        else
            gTexts[{{at.x, at.y}, text}] = 1;
        ListTexts();
    }

    Rect TextBox(Point at, const std::string& text) override { return TextCells(at, text); }

    void Restore(const std::vector<Rect>& rects) override {
        EachPel(rects, [](std::int32_t x, std::int32_t y) {
            const std::size_t i = std::size_t(y) * std::size_t(gPicture.width) + std::size_t(x);
            gPicture.pels[i] = gLock.frozen.pels[i];
        });
        Overdrawn(rects);
        ListTexts();
    }

    void Show(const std::vector<Rect>& rects) override {
        ++gLock.shows;
        EachPel(rects, [](std::int32_t x, std::int32_t y) {
            const std::size_t i = std::size_t(y) * std::size_t(gPicture.width) + std::size_t(x);
            gLock.overlay.pels[i] = gPicture.pels[i];
            ++gLock.shownPels;
        });
    }
};

} // namespace

void InstallUpdateLock() {
    gLock = LockRecord{};
    gRefuse = false;
    gPointer = kDesktopPointer;
    SetUpdateLockService([]() -> std::unique_ptr<LockedScreen> {
        if (gRefuse) return nullptr;
        return std::make_unique<SimLockedScreen>();
    });
    PointerServices pointer;
    pointer.shown = [] { return gPointer; };
    pointer.show = [](Hptr p) {
        gPointer = p;
        return true;
    };
    SetPointerServices(std::move(pointer));
}

void RemoveUpdateLock() {
    UnlockDesktopUpdates();
    SetUpdateLockService(nullptr);
    SetPointerServices({});
    gLock = LockRecord{};
}

void RefuseUpdateLock(bool refuse) {
    gRefuse = refuse;
}

const LockRecord& Lock() {
    return gLock;
}

Hptr PointerShown() {
    return gPointer;
}

} // namespace host::sim
