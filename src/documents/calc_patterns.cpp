// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/calc_patterns.h"

#include <string>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_objects/es_form_data.h"
#include "documents/document_storage.h"
#include "documents/e_calculator_object.h"
#include "documents/sheet_storage.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

namespace {

// Binds the document and its sheet to a family of tables for its life, and
// back to what they were bound to when it ends, whichever way the store
// ends (a refusal, a cancelled dialog, an error that reached the handler).
class family_binding {
public:
    family_binding(e_calculator_object& document, const storage_family& family)
        : document_(document),
          main_table_(document.Main_Table),
          items_(document.Calculation.items_table()),
          expressions_(document.Calculation.expressions_table()) {
        document_.Main_Table = family.headers;
        bind_family(document_.Calculation, family);
    }
    ~family_binding() {
        document_.Main_Table = main_table_;
        document_.Calculation.set_storage_tables(items_, expressions_);
    }
    family_binding(const family_binding&) = delete;
    family_binding& operator=(const family_binding&) = delete;

private:
    e_calculator_object& document_;
    std::string main_table_;
    std::string items_;
    std::string expressions_;
};

// Raises a flag for its life.
class raised_while_alive {
public:
    explicit raised_while_alive(bool& flag) : flag_(flag) { flag_ = true; }
    ~raised_while_alive() { flag_ = false; }
    raised_while_alive(const raised_while_alive&) = delete;
    raised_while_alive& operator=(const raised_while_alive&) = delete;

private:
    bool& flag_;
};

}  // namespace

calc_patterns::calc_patterns(e_calculator_object& document)
    : Pattern_Load([this](std::string_view alias) { load_chosen(alias); }),
      Pattern_Delete([this](std::string_view alias) { delete_chosen(alias); }),
      document_(document) {}

bool calc_patterns::Save_As_Pattern() {
    if (!document_.messages().ask_yes_no("Save as pattern ?", "Confirm !")) return false;
    const family_binding bound(document_, patterns_family);
    const raised_while_alive storing(storing_);
    stored_ = false;
    const bool stored_at_once = document_.Save();
    return stored_at_once || stored_;
}

bool calc_patterns::Load_Pattern() {
    if (!window_) return false;
    chosen_done_ = false;
    window_->show_pattern_list(load_caption, Pattern_Load);
    return chosen_done_;
}

bool calc_patterns::Delete_Pattern() {
    if (!window_) return false;
    chosen_done_ = false;
    window_->show_pattern_list(delete_caption, Pattern_Delete);
    return chosen_done_;
}

void calc_patterns::load_chosen(std::string_view alias) {
    es_data_session* session = document_.session();
    if (!session) return;
    const auto chosen = current_record(*session, alias);
    if (!chosen) return;
    const std::string ident = trimmed(chosen->text("IDENT"));
    if (ident.empty()) return;

    // The pattern's lines are read into a sheet of their own: the
    // calculation keeps its Identifier and its tables throughout, and takes
    // the lines as one edit that an undo takes back.
    const app_context& context = document_.context();
    e_calculator_items pattern(context.messages, context.registry, context.time);
    pattern.set_table_access(&document_.form());
    bind_family(pattern, patterns_family);
    if (!sheet_storage::load(pattern, ident)) return;

    calc_properties header;
    header.THEME = trimmed(chosen->text("THEME"));
    header.GROUP = trimmed(chosen->text("GROUP"));
    header.PLAN = static_cast<int>(chosen->number("PLAN"));
    header.INCOME = static_cast<int>(chosen->number("INCOME"));

    document_.Calculation.replace_lines(pattern.lines());
    // As a calculation opens: typing goes on in the first line.
    document_.Calculation.go_to_cell(0, sheet_column::expression);
    document_.Load_Properties(header);
    document_.Set_Modified();
    chosen_done_ = true;
}

void calc_patterns::delete_chosen(std::string_view alias) {
    es_data_session* session = document_.session();
    if (!session) return;
    const auto chosen = current_record(*session, alias);
    if (!chosen) return;
    const std::string ident = trimmed(chosen->text("IDENT"));
    const std::string name = trimmed(chosen->text("NAME"));
    if (!document_.messages().ask_yes_no_default_no("Delete a pattern \"" + name + "\" ?",
                                                    "Confirm !"))
        return;
    const auto removed = delete_document(document_.form(), patterns_family, ident);
    chosen_done_ = removed.has_value() && *removed > 0;
}

bool calc_patterns::Gen_Mortgage_Pattern() {
    if (!window_) return false;
    const auto figures = window_->ask_mortgage_figures(mortgage_figures{});
    // The dialog checks the figures; figures that would not pass write
    // nothing, whoever gave them.
    if (!figures || check_mortgage_figures(*figures)) return false;
    e_calculator_items& sheet = document_.Calculation;
    sheet.replace_lines(mortgage_lines(*figures));
    sheet.go_to_cell(mortgage_current_line, sheet_column::expression);
    document_.Set_Modified();
    return true;
}

}  // namespace numora
