#pragma once

#include <QString>
#include <array>

// The buttons of the main window, by what they do. Other code names them so;
// the control names belong to the layout table.
enum class MainButton { Start, Save, Exit, PauseOrResume, Costs, Settings, TopOfDesk, Explain };

inline constexpr std::array allMainButtons{
    MainButton::Start, MainButton::Save,     MainButton::Exit,      MainButton::PauseOrResume,
    MainButton::Costs, MainButton::Settings, MainButton::TopOfDesk, MainButton::Explain,
};

// The button's control in the main window's table (form `Tarvio`).
QString controlNameOf(MainButton button);
