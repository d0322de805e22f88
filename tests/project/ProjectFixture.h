#pragma once

#include <gtest/gtest.h>

#include "project/ProjectTables.h"

namespace koprana {

// A new, untitled project with the built-in card-type and channel tables, whatever an
// earlier test left behind.
inline void StartNewProject() {
    LoadBuiltInCardTypes(Project().cardTypes);
    LoadBuiltInChannelTable(Project().channels);
    ResetProjectData();
}

class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override { StartNewProject(); }
};

}  // namespace koprana
