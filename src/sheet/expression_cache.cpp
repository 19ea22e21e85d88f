// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/expression_cache.h"

namespace numora {

std::shared_ptr<const compiled_expression> expression_cache::get(std::string_view text,
                                                                 compiled_expression::mode m) {
    key_.assign(1, m == compiled_expression::mode::assignment ? 'A' : 'E');
    key_.append(text);
    auto it = forms_.find(std::string_view(key_));
    if (it == forms_.end()) {
        entry e;
        e.form = std::make_shared<const compiled_expression>(text, m, functions_);
        it = forms_.emplace(key_, std::move(e)).first;
    }
    if (it->second.pass != pass_) {
        it->second.pass = pass_;
        ++used_in_pass_;
    }
    return it->second.form;
}

void expression_cache::end_pass() {
    if (forms_.size() > 2 * used_in_pass_ + 64) {
        for (auto it = forms_.begin(); it != forms_.end();) {
            if (it->second.pass != pass_) {
                it = forms_.erase(it);
            } else {
                ++it;
            }
        }
    }
    ++pass_;
    used_in_pass_ = 0;
}

}  // namespace numora
