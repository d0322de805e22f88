#include "resources/Templates.h"

#include "resources/LayoutSample.h"
#include "resources/SecondSetSample.h"

namespace koprana {

const std::vector<const DialogTemplate*>& AllTemplates() {
    static const std::vector<const DialogTemplate*> all{
        &kLayoutSampleTemplate, &kListsSampleTemplate, &kControlsSampleTemplate,
        &kSamplePageInput,      &kSamplePageRouting,   &kSamplePageCam,
    };
    return all;
}

const DialogTemplate* FindTemplate(int id) {
    for (const DialogTemplate* t : AllTemplates())
        if (t->id == id) return t;
    return nullptr;
}

}  // namespace koprana
