#pragma once

namespace koprana {

class Grid;
class Window;

// "&Import programs" of the LCN editor: reads the services the project's cards receive and
// adds the chosen ones to the editor's selection grid.
void RunLcnImport(Window& owner, Grid& selection);

}  // namespace koprana
