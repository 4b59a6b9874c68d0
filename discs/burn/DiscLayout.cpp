// discs/burn/DiscLayout.cpp — the libisofs tree behind the data disc burner's layout.
#include "DiscLayout.h"

#include "BurnService.h"
#include "engine/RunGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// libisofs's tree removal is for folders; a file is removed on its own (its tree removal
// dereferences what only folders have).
int DiscLayoutRemoveNode(IsoNode* node)
{
    return iso_node_get_type(node) == LIBISO_DIR ? iso_node_remove_tree(node, nullptr)
                                                 : iso_node_remove(node);
}

// The mark of a node read from the disc's last session (its presence is the flag).
int DiscLayoutImportedMark(void*, int)
{
    return 1;
}

// A damaged session can hold entries whose name is empty: they get the first free "Unnamed N",
// so that they can be shown, renamed or removed, and written again under a valid name.
void DiscLayoutNameUnnamed(IsoImage* image, IsoNode* node)
{
    for (int n = 1; n < 100000; ++n) {
        const QByteArray name = QByteArrayLiteral("Unnamed ") + QByteArray::number(n);
        if (iso_image_set_node_name(image, node, name.constData(), 1) >= 0) return;
    }
}

void DiscLayoutMarkImported(IsoImage* image, IsoNode* node)
{
    iso_node_add_xinfo(node, DiscLayoutImportedMark, nullptr);
    if (iso_node_get_type(node) != LIBISO_DIR) return;
    IsoDirIter* iter = nullptr;
    if (iso_dir_get_children(reinterpret_cast<IsoDir*>(node), &iter) < 0) return;
    std::vector<IsoNode*> children;
    IsoNode* child = nullptr;
    while (iso_dir_iter_next(iter, &child) == 1) children.push_back(child);
    iso_dir_iter_free(iter);
    // Renaming re-sorts the folder, so the children are named after the walk over them.
    for (IsoNode* each : children) {
        const char* name = iso_node_get_name(each);
        if (!name || !*name) DiscLayoutNameUnnamed(image, each);
        DiscLayoutMarkImported(image, each);
    }
}

int DiscLayoutSourceOpen(IsoDataSource*)
{
    return ISO_SUCCESS;
}
int DiscLayoutSourceClose(IsoDataSource*)
{
    return ISO_SUCCESS;
}

// The drive the imported session is read from; null once the drive is given up, after which
// reads fail instead of touching a released drive. A damaged session whose folders hold their
// own ancestors would be read round and round, deeper each time, until the stack ran out: the
// tree reads each block a few times at most, so a block read more often than kMaxReadsOfABlock
// fails the read, and with it the import.
struct DiscLayoutImportDrive {
    static constexpr int kMaxReadsOfABlock = 16;
    burn::burn_drive* drive = nullptr;
    std::unordered_map<uint32_t, int> reads;
};

void DiscLayoutSourceFree(IsoDataSource* src)
{
    delete static_cast<DiscLayoutImportDrive*>(src->data);
}

int DiscLayoutReadBlock(IsoDataSource* src, uint32_t lba, uint8_t* buffer)
{
    auto* import = static_cast<DiscLayoutImportDrive*>(src->data);
    burn::burn_drive* drive = import->drive;
    off_t count = 0;
    if (!drive || ++import->reads[lba] > DiscLayoutImportDrive::kMaxReadsOfABlock)
        return int(ISO_DATA_SOURCE_FAILURE);
    const int ret = burn::burn_read_data(drive, off_t(lba) * 2048, reinterpret_cast<char*>(buffer),
                                         2048, &count, 2);
    return ret > 0 && count == 2048 ? ISO_SUCCESS : int(ISO_DATA_SOURCE_FAILURE);
}

QString DiscLayoutError(const char* what, int code)
{
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(what),
                                         QString::fromLatin1(iso_error_to_msg(code)));
}

}  // namespace

DiscLayout::DiscLayout() = default;

DiscLayout::~DiscLayout()
{
    Release();
}

void DiscLayout::Release()
{
    if (m_image) iso_image_unref(m_image);
    m_image = nullptr;
    m_imported = false;
    m_importEnd = 0;
}

bool DiscLayout::Create(QString& error)
{
    Release();
    if (!BurnService::Instance().Available()) {
        error = QStringLiteral("libisofs could not be started");
        return false;
    }
    const int ret = iso_image_new("NEW", &m_image);
    if (ret < 0) {
        m_image = nullptr;
        error = DiscLayoutError("Cannot create the disc layout", ret);
        return false;
    }
    return true;
}

bool DiscLayout::Import(burn::burn_drive* drive, QString& error)
{
    if (!Create(error)) return false;
    int msc1 = 0;
    if (burn::burn_disc_get_msc1(drive, &msc1) <= 0) msc1 = 0;
    char pvd[2048] = {};
    off_t count = 0;
    if (burn::burn_read_data(drive, off_t(msc1 + 16) * 2048, pvd, 2048, &count, 2) <= 0 ||
        std::memcmp(pvd + 1, "CD001", 5) != 0) {
        error = QStringLiteral("The disc holds no ISO 9660 session");
        return false;
    }
    const uint32_t volumeBlocks = uint32_t(uint8_t(pvd[80])) | uint32_t(uint8_t(pvd[81])) << 8 |
                                  uint32_t(uint8_t(pvd[82])) << 16 |
                                  uint32_t(uint8_t(pvd[83])) << 24;
    // libisofs keeps the source with the image (it is freed by its last unref, with malloc's free).
    auto* source = static_cast<IsoDataSource*>(calloc(1, sizeof(IsoDataSource)));
    source->version = 0;
    source->refcount = 1;
    source->open = DiscLayoutSourceOpen;
    source->close = DiscLayoutSourceClose;
    source->read_block = DiscLayoutReadBlock;
    source->free_data = DiscLayoutSourceFree;
    auto* importDrive = new DiscLayoutImportDrive{drive, {}};
    source->data = importDrive;
    IsoReadOpts* opts = nullptr;
    iso_read_opts_new(&opts, 0);
    iso_read_opts_set_start_block(opts, uint32_t(msc1));
    IsoReadImageFeatures* features = nullptr;
    // Everything this call hands back is freed below or with the image; a damaged Rock Ridge
    // session can still make libisofs drop a name string of its own inside it
    // (fuzz/libisofs-leaks.supp).
    const int ret = iso_image_import(m_image, source, opts, &features);
    iso_read_opts_free(opts);
    // The tree is read: later reads of the old session (none while appending) fail.
    importDrive->drive = nullptr;
    iso_data_source_unref(source);
    if (features) iso_read_image_features_destroy(features);
    if (ret < 0) {
        error = DiscLayoutError("Cannot import the session", ret);
        Create(error);
        return false;
    }
    DiscLayoutMarkImported(m_image, reinterpret_cast<IsoNode*>(iso_image_get_root(m_image)));
    iso_node_remove_xinfo(reinterpret_cast<IsoNode*>(iso_image_get_root(m_image)),
                          DiscLayoutImportedMark);
    m_imported = true;
    m_importEnd = (volumeBlocks + 15) / 16 * 16;
    return true;
}

DiscLayout::Node DiscLayout::Root() const
{
    return m_image ? reinterpret_cast<Node>(iso_image_get_root(m_image)) : nullptr;
}

DiscLayout::Node DiscLayout::AddLocal(const QString& path, Node parent, int64_t& bytes, int& files,
                                      int& folders)
{
    const QFileInfo info(path);
    IsoNode* node = nullptr;
    const QByteArray local = QFile::encodeName(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    if (iso_tree_add_new_node(m_image, reinterpret_cast<IsoDir*>(parent), name.constData(),
                              local.constData(), &node) < 0)
        return nullptr;
    if (info.isDir() && !info.isSymLink()) {
        ++folders;
        const QFileInfoList entries = QDir(path).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& e : entries) {
            if (g_bAbort) break;
            AddLocal(e.absoluteFilePath(), node, bytes, files, folders);
        }
    } else {
        ++files;
        bytes += FileSize(node);
    }
    return node;
}

DiscLayout::Node DiscLayout::AddPath(const QString& path, Node parent, int64_t& bytes, int& files,
                                     int& folders)
{
    if (!m_image || !parent) return nullptr;
    int64_t addedBytes = 0;
    int addedFiles = 0, addedFolders = 0;
    Node node = AddLocal(QDir::cleanPath(path), parent, addedBytes, addedFiles, addedFolders);
    if (node && g_bAbort) {
        DiscLayoutRemoveNode(node);
        return nullptr;
    }
    if (!node) return nullptr;
    bytes += addedBytes;
    files += addedFiles;
    folders += addedFolders;
    return node;
}

DiscLayout::Node DiscLayout::AddNewFolder(const QString& name, Node parent)
{
    if (!m_image || !parent || name.isEmpty()) return nullptr;
    IsoDir* dir = nullptr;
    if (iso_image_add_new_dir(m_image, reinterpret_cast<IsoDir*>(parent), name.toUtf8().constData(),
                              &dir) < 0)
        return nullptr;
    return reinterpret_cast<Node>(dir);
}

bool DiscLayout::Remove(Node node, bool& subtract)
{
    subtract = false;
    if (!m_image || !node) return false;
    if (node == Root()) {
        for (Node child : Children(node)) DiscLayoutRemoveNode(child);
        subtract = true;
        return true;
    }
    subtract = !IsImported(node);
    return DiscLayoutRemoveNode(node) >= 0;
}

std::vector<DiscLayout::Node> DiscLayout::Children(Node dir) const
{
    std::vector<Node> out;
    if (!dir || !IsDir(dir)) return out;
    IsoDirIter* iter = nullptr;
    if (iso_dir_get_children(reinterpret_cast<IsoDir*>(dir), &iter) < 0) return out;
    IsoNode* child = nullptr;
    while (iso_dir_iter_next(iter, &child) == 1) out.push_back(child);
    iso_dir_iter_free(iter);
    return out;
}

std::vector<DiscLayout::Node> DiscLayout::Sorted(std::vector<Node> nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](Node a, Node b) {
        const bool da = iso_node_get_type(a) == LIBISO_DIR, db = iso_node_get_type(b) == LIBISO_DIR;
        if (da != db) return da;
        return std::strcmp(iso_node_get_name(a), iso_node_get_name(b)) < 0;
    });
    return nodes;
}

DiscLayout::Node DiscLayout::Parent(Node node) const
{
    return node ? reinterpret_cast<Node>(iso_node_get_parent(node)) : nullptr;
}

QString DiscLayout::Name(Node node) const
{
    const char* name = node ? iso_node_get_name(node) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

bool DiscLayout::IsDir(Node node) const
{
    return node && iso_node_get_type(node) == LIBISO_DIR;
}

bool DiscLayout::IsImported(Node node) const
{
    void* data = nullptr;
    return node && iso_node_get_xinfo(node, DiscLayoutImportedMark, &data) == 1;
}

int64_t DiscLayout::FileSize(Node node) const
{
    if (!node || iso_node_get_type(node) != LIBISO_FILE) return 0;
    return int64_t(iso_file_get_size(reinterpret_cast<IsoFile*>(node)));
}

int64_t DiscLayout::TreeSize(Node node) const
{
    if (!IsDir(node)) return FileSize(node);
    int64_t sum = 0;
    for (Node child : Children(node)) sum += TreeSize(child);
    return sum;
}

bool DiscLayout::ChildNameExists(Node dir, const QString& name) const
{
    for (Node child : Children(dir))
        if (Name(child) == name) return true;
    return false;
}

void DiscLayout::Count(Node dir, int& files, int& folders) const
{
    for (Node child : Children(dir)) {
        if (IsDir(child)) {
            ++folders;
            Count(child, files, folders);
        } else {
            ++files;
        }
    }
}

burn::burn_source* DiscLayout::MakeImageSource(const QString& label, bool joliet,
                                               uint32_t startBlock, bool appendable,
                                               uint8_t* overwrite, QString& error)
{
    if (!m_image) {
        error = QStringLiteral("No disc layout");
        return nullptr;
    }
    const QByteArray volumeId = label.left(32).toUtf8();
    iso_image_set_volume_id(m_image, volumeId.constData());
    iso_image_set_publisher_id(m_image, "Publisher");
    iso_image_set_application_id(m_image, "Tarsel7.5");
    IsoWriteOpts* opts = nullptr;
    if (iso_write_opts_new(&opts, 0) < 0) {
        error = QStringLiteral("Error building file system");
        return nullptr;
    }
    iso_write_opts_set_joliet(opts, joliet ? 1 : 0);
    iso_write_opts_set_joliet_longer_paths(opts, 1);
    iso_write_opts_set_omit_version_numbers(opts, 2);  // Joliet names without ";1"
    iso_write_opts_set_rockridge(opts, 1);
    iso_write_opts_set_allow_deep_paths(opts, 1);
    iso_write_opts_set_appendable(opts, appendable ? 1 : 0);
    iso_write_opts_set_ms_block(opts, startBlock);
    if (overwrite) iso_write_opts_set_overwrite_buf(opts, overwrite);
    // libisofs declares libburn's source struct outside libburn's C++ namespace: one layout.
    ::burn_source* isoSource = nullptr;
    const int ret = iso_image_create_burn_source(m_image, opts, &isoSource);
    burn::burn_source* source = reinterpret_cast<burn::burn_source*>(isoSource);
    iso_write_opts_free(opts);
    if (ret < 0) {
        error = DiscLayoutError("Error building file system", ret);
        return nullptr;
    }
    return source;
}
