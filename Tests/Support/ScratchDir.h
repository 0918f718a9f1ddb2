// A scratch folder for files a test writes (configuration files and such).
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

namespace VeskTest
{

/// A folder of its own under the test temp directory, removed with all it
/// holds when the object goes.
class FScratchDir
{
public:
	FScratchDir()
	{
		static std::atomic<int> Counter{0};
		Root = std::filesystem::path(testing::TempDir()) /
		       ("vesk-" + std::to_string(::getpid()) + "-" + std::to_string(Counter.fetch_add(1)));
		std::filesystem::create_directories(Root);
	}
	~FScratchDir()
	{
		std::error_code Ignored;
		std::filesystem::remove_all(Root, Ignored);
	}

	FScratchDir(const FScratchDir&) = delete;
	FScratchDir& operator=(const FScratchDir&) = delete;

	/// The path of Name in this folder (the file need not exist).
	std::string PathOf(const std::string& Name) const { return (Root / Name).string(); }

	/// Writes Bytes, exactly, to Name (replacing it) and returns its path.
	std::string Write(const std::string& Name, std::string_view Bytes) const
	{
		const std::string Path = PathOf(Name);
		std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
		Out.write(Bytes.data(), std::streamsize(Bytes.size()));
		Out.close();
		EXPECT_TRUE(Out) << "could not write " << Path;
		return Path;
	}

private:
	std::filesystem::path Root;
};

}  // namespace VeskTest
