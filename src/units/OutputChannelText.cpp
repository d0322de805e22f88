#include "units/OutputChannelText.h"

namespace koprana {

// Stand-in until the output-channel texts are built: the label keeps what it holds.
void OutputChannelText(int /*output*/, int /*unit*/, int /*slot*/, int /*flag*/) {}

}  // namespace koprana
