// Writes a new project into the current folder: "data\" with every data file of the
// path table, written from the records' own defaults, its pristine copy "default\", and
// the folders the programs expect.
#pragma once

#include <string>

// 1 on success; 0 with a message in *error otherwise. An existing "data\" or "default\"
// is never overwritten, nor anything at a name it writes, not even what comes there while
// it runs: the project is made in a private folder first and each entry put in place only
// where nothing stands; a run that fails takes away only what it made. Without media the
// settings still name the media files, which a later WriteProjectMedia call writes.
int MakeProject(std::string* error, bool withMedia = true);
// The global objects as MakeProject leaves them (a new project's records, the settings
// naming its media), with nothing written.
void SetNewProjectData();
