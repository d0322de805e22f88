#pragma once

#include <gtest/gtest.h>

#include "project/ProjectTables.h"

namespace koprana {

// Starts every test with a new, untitled project and the built-in card-type and channel
// tables, whatever an earlier test left behind.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadBuiltInCardTypes(Project().cardTypes);
        LoadBuiltInChannelTable(Project().channels);
        ResetProjectData();
    }
};

}  // namespace koprana
