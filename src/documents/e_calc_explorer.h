// SPDX-License-Identifier: GPL-3.0-or-later
// The explorer of calculations: the saved calculations grouped by theme,
// group, plan or report, income or expenses and date, in the order and
// with the levels of the style it was made in.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_explorer/e_explorer_form.h"

namespace numora {

class es_form_data;

// How the explorer of calculations takes the style of the document that
// makes it (Set_Explorer_Properties).
class calc_explorer_settings {
public:
    virtual ~calc_explorer_settings() = default;
    virtual void set_style(int style) = 0;
};

class e_calc_explorer : public e_explorer_form {
public:
    static constexpr std::string_view caption = "Numora. Calculations";
    static constexpr std::string_view help_topic = "Exploring calculations";
    static constexpr std::string_view table = tables::numora_headers;

    explicit e_calc_explorer(es_form_data& form);

    // The style whose tree the explorer builds: 2 the calorie layout, any
    // other the default one. Fixed once the explorer is built.
    int _style = 1;

    // Start with a fourth argument: a style number that replaces _style
    // when it is given and not zero.
    bool Start(bool defer_build, std::vector<tablestore::condition> filter = {},
               std::string_view caption = {}, std::optional<double> style = std::nullopt);

    // The nine levels in the order of the style; false when one is refused.
    bool Init_Groups();

protected:
    std::string levels_suffix() const override;
};

}  // namespace numora
