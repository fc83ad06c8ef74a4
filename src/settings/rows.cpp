#include "settings/rows.h"

#include "settings/outputs.h"

#include <algorithm>
#include <vector>

namespace {

void AddOutput(std::vector<ProfileRow>& rows, const OutputRow& output) {
    rows.push_back({output.profileKey, nullptr, FlagRow{output.flag, output.byDefault},
                    OnReset::Reset, output.editions});
    for (ProfileRow own : output.profileRows) {
        own.editions = output.editions;
        rows.push_back(own);
    }
}

std::vector<ProfileRow> MakeRows() {
    std::vector<ProfileRow> rows = {
        {"Sound", nullptr, FlagRow{&Settings::Sound, 1}},
        {"MousePtr", nullptr, FlagRow{&Settings::MousePtr, 1}},
        {"Partial", nullptr,
         ChoiceRow<GrabMode, std::uint16_t>{&Settings::Partial, GrabMode::FullScreen}},
    };
    std::vector<const OutputRow*> placed;
    const auto output = [&](std::uint32_t Settings::*flag) {
        placed.push_back(&OutputOf(flag));
        AddOutput(rows, *placed.back());
    };
    output(&Settings::bSaveClip);
    output(&Settings::bSaveBMP);
    output(&Settings::bSavePSEG);
    rows.insert(
        rows.end(),
        {
            {"dPsegScale", nullptr, kPsegScaleRow},
            {nullptr, &Edition::keyDitherSize,
             ChoiceRow<DitherSize, std::int16_t>{&Settings::sDitherSize, DitherSize::Four}},
            {nullptr, &Edition::keyDitherMatrix,
             ChoiceRow<DitherPattern, std::int16_t>{&Settings::sDitherMatrix,
                                                    DitherPattern::Diagonal}},
            {"iPriority", nullptr,
             ChoiceRow<Priority, std::int16_t>{&Settings::iPriority, Priority::Low}, OnReset::Keep},
        });
    output(&Settings::bSavePS);
    rows.insert(
        rows.end(),
        {
            {"dPSScale", nullptr, kPSScaleRow},
            {"bPSFit", nullptr, FlagRow{&Settings::bPSFit, 0}},
            {"iPSFormat", nullptr,
             ChoiceRow<PsFormat, std::int16_t>{&Settings::iPSFormat, PsFormat::Ps}},
            {"iPSRotate", nullptr,
             ChoiceRow<PsRotation, std::int16_t>{&Settings::iPSRotate, PsRotation::Portrait}},
            {"iPSColor", nullptr,
             ChoiceRow<PsColour, std::int16_t>{&Settings::iPSColor, PsColour::Colour}},
            {kPathKey, nullptr, PathRow{&Settings::szOutPath}},
            {"szOutName", nullptr, NameRow{&Settings::szOutName, "GLSHOT00"}},
            {"bNbrFiles", nullptr, FlagRow{&Settings::bNbrFiles, 1}, OnReset::Keep},
        });
    for (const OutputRow& row : Outputs())
        if (std::find(placed.begin(), placed.end(), &row) == placed.end()) AddOutput(rows, row);
    rows.push_back({nullptr, &Edition::keyDelay, kDelayRow});
    rows.push_back(
        {"bDatedNames", nullptr, FlagRow{&Settings::bDatedNames, 0}, OnReset::Reset, kMainEdition});
    rows.push_back({"szDatePattern", nullptr, kDatePatternRow, OnReset::Reset, kMainEdition});
    return rows;
}

} // namespace

std::span<const ProfileRow> ProfileRows() {
    static const std::vector<ProfileRow> rows = MakeRows();
    return rows;
}

const char* KeyName(const ProfileRow& row, const Edition& edition) {
    if ((row.editions & edition.bit) == 0) return nullptr;
    return row.key ? row.key : edition.*row.editionKey;
}
