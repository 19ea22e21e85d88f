// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of the scrolling container: the inner area Scroll_area that
// stacks the controls added to it, the bars SB_Vertical and SB_Horisontal
// (step 3), shown only when the area does not fit, and the border of the
// edges Borders chooses. A wheel turn over the container or any control
// inside it makes three steps of the vertical bar; moving the focus into a
// control that lies outside the visible part scrolls it into view.
//
//   auto* where = new ui::e_scroll_container_view(parent);
//   where->add_control(condition1);      // stacked in the order added
//   where->add_control(condition2);
//   where->Arrange();                    // again after a control changed its size
//
// The query builder derives from it: it hands in its own container core
// (Get_Control_Class) and builds its condition editors in create_control;
// Get_Fields_From_Table_Structure then adds one per field of a table.
//
// The container passes the memory-variable calls of the preferences to
// every control of the area that is an es_prefs_control, and Show_Status and
// Release to every control that is an e_scroll_item.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "_hollin/es_extended_objects/e_scroll_container.h"
#include "_hollin/es_extended_objects/ui/e_scroll_bar_view.h"
#include "_hollin/es_objects/es_form_prefs.h"
#include "_hollin/es_objects/ui/es_controls.h"

namespace numora {
class es_form_data;
}

namespace numora::ui {

// What a control stacked in a scroll container may take part in.
class e_scroll_item {
public:
    virtual ~e_scroll_item() = default;
    virtual void Show_Status() {}
    // The container is letting its controls go: give back what they hold.
    virtual void Release() {}
};

class e_scroll_container_view : public es_container, public es_prefs_control {
    Q_OBJECT
public:
    explicit e_scroll_container_view(QWidget* parent = nullptr);
    ~e_scroll_container_view() override;

    // The container's properties and arithmetic.
    e_scroll_container& container() { return *core_; }

    es_container* Scroll_area() const { return area_; }
    e_vertical_scroll_bar_view* SB_Vertical() const { return vertical_; }
    e_horisontal_scroll_bar_view* SB_Horisontal() const { return horizontal_; }

    // The controls of the area, in stacking order.
    const std::vector<QWidget*>& controls() const { return controls_; }
    // Puts the control into the area, below the others (Arrange stacks it).
    void add_control(QWidget* control);
    // Takes the control out of the area and deletes it.
    void remove_control(QWidget* control);
    // Removes every control of the area.
    void clear_controls();

    // Stacks the controls, shows the bars that are needed, draws the border.
    void Arrange();
    // Draws the borders Borders chooses.
    void Show_Borders() { update(); }

    // Adds one control per field of the alias that Get_Control_Class gives a
    // class for, made by create_control; unless additive, the controls the
    // area held go first. False when the fields cannot be read.
    bool Get_Fields_From_Table_Structure(es_form_data& form,
                                         const e_scroll_container::fields_request& request);
    // Makes the control of one field, inside the area; nullptr for none. The
    // base asks the factory, when one is set.
    virtual QWidget* create_control(const field_control_spec& field_spec);
    std::function<QWidget*(const field_control_spec& field_spec, QWidget* area)> control_factory;

    // Passed on to the controls of the area.
    void Preferences_declare_memvars(program_registry& registry, std::string_view mask) override;
    void Preferences_store_to_memvar(program_registry& registry, std::string_view mask) override;
    void Preferences_load_from_memvar(program_registry& registry, std::string_view mask) override;
    void Show_status() override;
    void Release();

    // Scrolls the vertical bar so that the control, which lies in the area,
    // can be seen.
    void ensure_visible(QWidget* control);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void focus_changed(QWidget* now);
    void place_bar(e_scroll_bar_view* bar, const scroll_bar_layout& layout);

    std::unique_ptr<e_scroll_container> core_;
    es_container* area_;
    e_vertical_scroll_bar_view* vertical_;
    e_horisontal_scroll_bar_view* horizontal_;
    std::vector<QWidget*> controls_;
    int wheel_rest_ = 0;
};

}  // namespace numora::ui
