#pragma once

#include <vector>

#include "toolkit/Template.h"

namespace koprana {

// Every dialog template of the program, by id.
const DialogTemplate* FindTemplate(int id);
const std::vector<const DialogTemplate*>& AllTemplates();

}  // namespace koprana
