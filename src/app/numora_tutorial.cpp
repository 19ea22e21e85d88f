// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/numora_tutorial.h"

#include "app/help_index.h"

namespace numora {

numora_tutorial::numora_tutorial() : es_tutorial_html(tutorial_steps) {}

// Overrides the base's hook for a step's page: the number goes unchecked to tutorial_step_topic.
std::string numora_tutorial::Get_Step_Page(int step) const {
    return tutorial_step_topic(step);
}

}  // namespace numora
