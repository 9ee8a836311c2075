// Builds a complete project folder from a sample description: a new project's data and
// media (the project maker), then the description's system settings, common palette
// entries, stages and world map, written through the data model.
#pragma once

#include <string>

// Makes the project in the current folder from the description text. 1 on success;
// 0 with a message in *error (the description's line where it is at fault).
int MakeSample(const std::string& description, std::string* error);
