// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

#include "documents/document_storage.h"

namespace numora::testing {

// A header with its identifier and name, the other fields as a new document has them.
inline document_header header_of(std::string ident, std::string name) {
    document_header h;
    h.IDENT = std::move(ident);
    h.NAME = std::move(name);
    return h;
}

}  // namespace numora::testing
