// Builds a complete project folder from a sample description: a new project's data and
// media (the project maker), then the description's system settings, common palette
// entries, stages and world map, written through the data model.
#pragma once

#include <functional>
#include <string>

class cStage;

// Makes the project in the current folder from the description text. 1 on success;
// 0 with a message in *error (the description's line where it is at fault).
int MakeSample(const std::string& description, std::string* error);

// Takes a built stage and the project path it belongs at; false when it cannot be kept.
using SampleStageSink = std::function<bool(const std::string& path, cStage& stage)>;
// The description applied to the global objects of a new project, as MakeSample applies
// it, with each stage handed to takeStage instead of saved and nothing else written.
int BuildSample(const std::string& description, const SampleStageSink& takeStage, std::string* error);
