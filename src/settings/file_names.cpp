#include "settings/file_names.h"

#include "resources/edition.h"
#include "settings/outputs.h"
#include "settings/texts.h"

#include <clocale>
#include <locale.h>
#include <vector>

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// A name that ends in the extension and has more before it.
bool EndsWith(std::string_view name, std::string_view extension) {
    if (extension.empty() || name.size() <= extension.size()) return false;
    return SameText(name.substr(name.size() - extension.size()), extension);
}

// The extensions an output is known by, the ones it writes first.
std::vector<const char*> ExtensionsOf(const OutputRow& row) {
    std::vector<const char*> extensions;
    for (const char* e : {row.form.extension, row.otherForm.extension, row.alias})
        if (e) extensions.push_back(e);
    return extensions;
}

// The extension of `name` that one of the edition's outputs has; empty when none.
std::string_view KnownExtension(std::string_view name) {
    std::string_view longest;
    for (const OutputRow& row : Outputs())
        if (IsFile(row) && Offered(row, CurrentEdition()))
            for (const char* e : ExtensionsOf(row))
                if (EndsWith(name, e) && std::string_view(e).size() > longest.size())
                    longest = name.substr(name.size() - std::string_view(e).size());
    return longest;
}

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Room in szOutFile for the directory, a suffix and an extension beside a stem.
constexpr std::size_t kStemMax = kOutFileSize - kOutPathSize - 16;

} // namespace

Naming NamingOf(const Settings& s) {
    if (s.szGivenFile[0] != '\0') return Naming::Given;
    if (s.bDatedNames && CurrentEdition().hasDatedNames) return Naming::Dated;
    return s.bNbrFiles ? Naming::Numbered : Naming::Fixed;
}

bool NamesMoveOn(const Settings& s) {
    const Naming naming = NamingOf(s);
    return naming == Naming::Numbered || naming == Naming::Dated;
}

std::optional<std::string> ExpandTimeFields(std::string_view text, std::time_t when,
                                            std::size_t max) {
    std::tm local{};
    if (!localtime_r(&when, &local)) return std::nullopt;
    // strftime gives 0 for a result too long and for an empty one alike: a
    // last character of its own tells them apart.
    const std::string format = std::string(text) + "|";
    std::string out(max + 2, '\0');
    const locale_t c = CLocale();
    const std::size_t n = c ? strftime_l(out.data(), out.size(), format.c_str(), &local, c)
                            : std::strftime(out.data(), out.size(), format.c_str(), &local);
    if (n == 0) return std::nullopt;
    out.resize(n - 1);
    return out;
}

const OutputRow* OutputOfName(std::string_view name) {
    const std::string_view extension = KnownExtension(name);
    if (extension.empty()) return nullptr;
    for (const OutputRow& row : Outputs())
        if (IsFile(row) && Offered(row, CurrentEdition()))
            for (const char* e : ExtensionsOf(row))
                if (SameText(extension, e)) return &row;
    return nullptr;
}

Refusal SetGivenFile(Settings& s, std::string_view name) {
    const OutputRow* row = OutputOfName(name);
    if (!row) {
        std::string known;
        for (const OutputRow& r : Outputs())
            if (IsFile(r) && Offered(r, CurrentEdition()))
                for (const char* e : ExtensionsOf(r))
                    known += (known.empty() ? "" : " ") + std::string(e);
        for (char& ch : known)
            ch = Lower(ch);
        return "the file name ends in no extension of an output (" + known + ", in any case)";
    }
    if (!TakeWhole(s.szGivenFile, kGivenFileSize, WithHome(name)))
        return "the file name is longer than " + std::to_string(kGivenFileSize - 1) + " bytes";
    for (const OutputRow& r : Outputs())
        if (IsFile(r)) s.*r.flag = 0;
    s.*row->flag = 1;
    if (row->takeForm) row->takeForm(s, std::string(KnownExtension(name)).c_str());
    return {};
}

std::string DatedStem(const Settings& s, std::time_t when) {
    std::string stem =
        ExpandTimeFields(s.szDatePattern, when, kStemMax).value_or(std::string(s.szDatePattern));
    // A field such as %D would make directories of the name.
    for (char& c : stem)
        if (c == '/') c = '-';
    return stem.empty() ? std::string(s.szDatePattern) : stem;
}

std::string GivenStem(const Settings& s, std::time_t when) {
    const std::string_view given = s.szGivenFile;
    const std::string_view extension = KnownExtension(given);
    std::string name = ExpandTimeFields(given, when, kOutFileSize - 1).value_or(std::string(given));
    // The fields come before the extension; a name whose expansion lost it
    // is taken as it was typed.
    if (!EndsWith(name, extension)) name = given;
    name.resize(name.size() - extension.size());
    return name;
}

std::string ExtensionOf(const Settings& s, const char* form) {
    switch (NamingOf(s)) {
    case Naming::Given:
        return std::string(KnownExtension(s.szGivenFile));
    case Naming::Dated: {
        std::string lower = form;
        for (char& c : lower)
            c = Lower(c);
        return lower;
    }
    case Naming::Numbered:
    case Naming::Fixed:
        break;
    }
    return form;
}
