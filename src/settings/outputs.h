// The outputs, one row each, in the order a save writes them. A row holds
// everything about its output: its file, its flag and profile key, its option
// words, its check box and help panel, the editions that have it, its share
// of the progress strip, its box texts and its writer. The profile, the
// options, the panel, the help, the save and the one-shot all read it.
#pragma once
#include "host/window.h"
#include "settings/option_row.h"
#include "settings/rows.h"
#include "settings/settings.h"
#include "writers/picture_view.h"
#include "writers/ps.h"
#include "writers/pseg.h"
#include "writers/writer.h"

#include <cstdint>
#include <span>

// What one output is written from.
struct OutputJob {
    const PictureView& picture;
    FileTarget file; // no name for the clipboard
    const Settings& settings;
    const Edition& edition;
    host::Hab anchor; // the clipboard's thread registration
};

// The file an output makes: its extension (null: none, the clipboard) and
// the after-save command's word for it.
struct FileForm {
    const char* extension;
    const char* keyword;
};

// The output's check box in the panel, by the main edition's id (another
// edition numbers it through Edition::ControlId), and the help panel it shows.
struct OutputBox {
    std::uint16_t id;
    const char* text;
    std::uint16_t helpPanel;
    // Drawn beside the other plain file outputs in one row of the panel;
    // otherwise the dialog places it among its options' controls.
    bool plain;
    // Its options' controls are usable only while it is on.
    bool optionsFollow = false;
};

struct OutputRow {
    FileForm form;
    // A form chosen by a setting (the PostScript page or the EPS); null: form.
    FileForm (*formOf)(const Settings& s) = nullptr;
    // The other form formOf may choose (null extension: none).
    FileForm otherForm = {nullptr, nullptr};
    // Another extension a file name the user gives may have for it.
    const char* alias = nullptr;
    // Sets what formOf reads so that it gives the form of that extension.
    void (*takeForm)(Settings& s, const char* extension) = nullptr;
    std::uint32_t Settings::*flag;
    const char* profileKey;
    std::uint32_t byDefault;
    OptionRow on, off;
    OutputBox box;
    std::uint8_t editions;
    std::int32_t weight; // its share of the progress strip
    const char* title;   // its error box
    const char* text;
    WriteResult (*write)(const OutputJob& job, WriteProgress& progress);
    // Its own settings, after its flag in the profile, and their options.
    std::span<const ProfileRow> profileRows = {};
    std::span<const OptionRow> options = {};
};

// Every output, in the order of the save.
std::span<const OutputRow> Outputs();
// The output whose flag `flag` is; every output flag of the record has one.
const OutputRow& OutputOf(std::uint32_t Settings::*flag);

// Whether the edition has the row.
bool Offered(const OutputRow& row, const Edition& edition);
// The file the output makes with these settings.
FileForm FormOf(const OutputRow& row, const Settings& s);
bool IsFile(const OutputRow& row);

// The writers' options from the settings; a choice the profile left foreign
// is read as the writer's fallback.
PsegOptions PsegOptionsOf(const Settings& s, const Edition& edition);
PsOptions PsOptionsOf(const Settings& s, const Edition& edition);

// The outputs one save writes: made once from the settings and the edition.
class OutputSet {
  public:
    OutputSet() = default;
    OutputSet(const Settings& s, const Edition& edition);
    bool Has(const OutputRow& row) const { return (bits_ >> Index(row)) & 1u; }
    bool Empty() const { return bits_ == 0; }
    bool AnyFile() const;
    int Files() const;
    std::int32_t Weights() const; // at least 1
    // Without the clipboard (a one-shot has no program to hand it out).
    OutputSet FilesOnly() const;

  private:
    static unsigned Index(const OutputRow& row);
    std::uint32_t bits_ = 0;
};
