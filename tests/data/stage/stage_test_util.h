// Helpers of the stage and world map tests: a fresh project folder as the
// current folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/record_io.h"

// A fresh temporary folder made the current folder for the test's life.
class cTempProject {
public:
	cTempProject()
	{
		char pattern[] = "/tmp/qm_stage_XXXXXX";
		const char* made = mkdtemp(pattern);
		EXPECT_NE(made, nullptr);
		m_dir = made ? made : "/tmp";
		m_old = std::filesystem::current_path();
		std::filesystem::current_path(m_dir);
		std::filesystem::create_directories(m_dir / "data" / "stg4");
		std::filesystem::create_directories(m_dir / "data" / "work");
		std::filesystem::create_directories(m_dir / "data" / "plt4");
	}
	~cTempProject()
	{
		std::filesystem::current_path(m_old);
		std::error_code ec;
		std::filesystem::remove_all(m_dir, ec);
	}
	cTempProject(const cTempProject&) = delete;
	cTempProject& operator=(const cTempProject&) = delete;

	// Host path of a file given relative to the project folder ("data/x").
	std::string Host(const std::string& rel) const { return (m_dir / rel).string(); }
	const std::filesystem::path& Dir() const { return m_dir; }

private:
	std::filesystem::path m_dir;
	std::filesystem::path m_old;
};
