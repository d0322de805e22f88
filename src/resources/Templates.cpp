#include "resources/Templates.h"

#include "resources/LayoutSample.h"
#include "resources/ShellDialogs.h"

namespace koprana {

const std::vector<const DialogTemplate*>& AllTemplates() {
    static const std::vector<const DialogTemplate*> all{
        &kLayoutSampleTemplate,
        &kTextInputTemplate,
        &kProjectDataTemplate,
    };
    return all;
}

const DialogTemplate* FindTemplate(int id) {
    for (const DialogTemplate* t : AllTemplates())
        if (t->id == id) return t;
    return nullptr;
}

}  // namespace koprana
