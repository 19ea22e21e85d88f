// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of the program's tutorial: seven, over the help topics
// "Tutorial. Step 1" to "Tutorial. Step 7".
#pragma once

#include <string>
#include <string_view>

#include "_hollin/es_tutorial/es_tutorial_html.h"

namespace numora {

class numora_tutorial final : public es_tutorial_html {
public:
    static constexpr std::string_view caption = "Numora tutorial steps";
    static constexpr std::string_view picture = "tm4";

    numora_tutorial();
    std::string Get_Step_Page(int step) const override;
};

}  // namespace numora
