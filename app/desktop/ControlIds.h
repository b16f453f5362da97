#pragma once

namespace malvory {

// Controls and commands are addressed by these numbers on every window.
enum ControlId : int {
    kIdSettingsButton = 200,
    kIdCloseButton = 201,
    kIdMinimiseButton = 202,
    kIdTitleButton = 203,
    kIdSplashClose = 205,
    kIdSplashMessage = 206,
    kIdResponseLine = 207,
    kIdPromptMarker = 208,
    kIdPrompt = 209,
    kIdRecordButton = 210,
    kIdLearnClose = 211,
    kIdLearnTitle = 212,
    kIdLearnText = 213,
    kIdLearnPhrase = 214,
    kIdLearnAction = 215,
    kIdBrowseButton = 216,
    kIdRememberButton = 217,
    kIdSplashVersion = 218,
    kIdProgressStrip = 219,
};

} // namespace malvory
