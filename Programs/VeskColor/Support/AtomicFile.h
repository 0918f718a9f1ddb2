// Output files appear whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace Vesk::ColorTool
{

/// Writes Contents to a new temporary file in Path's folder and renames it
/// over Path, so that Path never holds a partly written file; on any failure
/// the temporary file is removed and an FToolError "cannot write '<Path>':
/// <reason>" is thrown. The file gets the usual permissions (0666 less the
/// umask).
void WriteFileAtomically(const std::string& Path, std::string_view Contents);

/// For writers that open the file themselves (an image library): a new empty
/// temporary file in Path's folder, with the usual permissions, that Commit
/// renames over Path. Destroyed without Commit (a failure, an exception), it
/// removes the temporary file, so Path is never left partly written.
class FAtomicFileTarget
{
public:
	/// Creates the temporary file; FToolError "cannot write '<Path>':
	/// <reason>" when the folder is missing or not writable.
	explicit FAtomicFileTarget(const std::string& InPath);
	~FAtomicFileTarget();
	FAtomicFileTarget(const FAtomicFileTarget&) = delete;
	FAtomicFileTarget& operator=(const FAtomicFileTarget&) = delete;

	/// Where the writer writes until Commit.
	const std::string& GetTemporaryPath() const { return TemporaryPath; }

	/// Renames the temporary file over the target; FToolError on failure
	/// (the temporary file is then removed).
	void Commit();

private:
	std::string Path;
	std::string TemporaryPath;
	bool bCommitted = false;
};

}  // namespace Vesk::ColorTool
