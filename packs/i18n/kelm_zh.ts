<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>BusyShield</name>
    <message>
        <source>The mouse is taking the change…</source>
        <translation>鼠标正在接受更改…</translation>
    </message>
    <message>
        <source>The keyboard is taking the change…</source>
        <translation>键盘正在接受更改…</translation>
    </message>
</context>
<context>
    <name>ColourPicker</name>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Breathing, fast</source>
        <translation>呼吸，快</translation>
    </message>
    <message>
        <source>Breathing, slow</source>
        <translation>呼吸，慢</translation>
    </message>
    <message>
        <source>Always on</source>
        <translation>常亮</translation>
    </message>
    <message>
        <source>Lighting</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝</translation>
    </message>
    <message>
        <source>Apply colour</source>
        <translation>应用颜色</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
</context>
<context>
    <name>DeviceList</name>
    <message>
        <source>Devices</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>No supported device is connected.</source>
        <translation>没有连接支持的设备。</translation>
    </message>
    <message>
        <source>Mouse</source>
        <translation>鼠标</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>键盘</translation>
    </message>
    <message>
        <source>Headset</source>
        <translation>耳机</translation>
    </message>
    <message>
        <source>Firmware updater</source>
        <translation>固件更新程序</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
</context>
<context>
    <name>DeviceListButton</name>
    <message>
        <source>Devices</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Back to the device list</source>
        <translation>返回设备列表</translation>
    </message>
</context>
<context>
    <name>DraskOtf</name>
    <message>
        <source>The recorded macro was not kept, so no button got it: %1</source>
        <translation>录制的宏未能保存，没有按钮获得它：%1</translation>
    </message>
</context>
<context>
    <name>FileDialogs</name>
    <message>
        <source>The file name is too long: %1 bytes, where this folder takes at most %2. Choose a shorter name.</source>
        <translation>文件名太长：%1 字节，此文件夹最多只接受 %2 字节。请选择更短的名称。</translation>
    </message>
</context>
<context>
    <name>DevicePageWindow</name>
    <message>
        <source>%1 could not be copied into the folder: %2</source>
        <translation>%1 无法复制到文件夹中：%2</translation>
    </message>
    <message>
        <source>%1 was copied into the folder %2.</source>
        <translation>%1 已复制到文件夹 %2。</translation>
    </message>
    <message>
        <source>%1 could not be copied into the folder.</source>
        <translation>%1 无法复制到文件夹中。</translation>
    </message>
    <message>
        <source>%1 was not replaced: the file in the folder could not be removed.</source>
        <translation>%1 未被替换：无法删除文件夹中的文件。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>The folder already holds a file named %1. Replace it with the chosen one?</source>
        <translation>文件夹中已有名为 %1 的文件。要用所选文件替换它吗？</translation>
    </message>
    <message>
        <source>%1 cannot be used: it cannot be copied into the program's folders.</source>
        <translation>无法使用 %1：它无法复制到本程序的文件夹中。</translation>
    </message>
    <message>
        <source>No new pages are available.</source>
        <translation>没有可用的新页面。</translation>
    </message>
    <message>
        <source>This device has no pages to update.</source>
        <translation>此设备没有可更新的页面。</translation>
    </message>
    <message>
        <source>Load Profile</source>
        <translation>载入配置</translation>
    </message>
    <message>
        <source>Profiles (*.</source>
        <translation>配置文件 (*.</translation>
    </message>
    <message>
        <source>Export Profile</source>
        <translation>导出配置</translation>
    </message>
    <message>
        <source>The profile was not exported: %1 could not be written.</source>
        <translation>配置未导出：无法写入 %1。</translation>
    </message>
    <message>
        <source>The profile was not exported: %1</source>
        <translation>配置未导出：%1</translation>
    </message>
    <message>
        <source>Profile exported to %1.</source>
        <translation>配置已导出到 %1。</translation>
    </message>
    <message>
        <source>Recording did not start: no microphone was found.</source>
        <translation>录制未开始：未找到麦克风。</translation>
    </message>
    <message>
        <source>Profile loaded from %1.</source>
        <translation>已从 %1 载入配置文件。</translation>
    </message>
    <message>
        <source>The mouse did not answer whether it switched to Profile %1; which profile it is on is not known until it is plugged in again.</source>
        <translation>鼠标没有回应是否已切换到配置文件 %1；重新插入鼠标之前无法得知它处于哪个配置文件。</translation>
    </message>
    <message>
        <source>The mouse did not switch to Profile %1.</source>
        <translation>鼠标未切换到配置文件 %1。</translation>
    </message>
    <message>
        <source>The mouse did not take the change; the page shows what it holds.</source>
        <translation>鼠标未接受该更改；页面显示鼠标中保存的设置。</translation>
    </message>
    <message>
        <source>The mouse went away before the change reached it.</source>
        <translation>更改送达之前鼠标已断开连接。</translation>
    </message>
    <message>
        <source>The mouse went away while the change was sent to it, so what it holds is not known; it is read again when the mouse is plugged in again.</source>
        <translation>发送更改时鼠标断开了连接，因此无法得知其中保存的设置；重新插入鼠标时会再次读取。</translation>
    </message>
    <message>
        <source>The keyboard did not answer whether it switched to Profile %1; which profile it is on is not known until it is plugged in again.</source>
        <translation>键盘没有回应是否已切换到配置文件 %1；重新插入键盘之前无法得知它处于哪个配置文件。</translation>
    </message>
    <message>
        <source>The keyboard did not switch to Profile %1.</source>
        <translation>键盘未切换到配置文件 %1。</translation>
    </message>
    <message>
        <source>The keyboard did not take the change; the page shows what it holds.</source>
        <translation>键盘未接受该更改；页面显示键盘中保存的设置。</translation>
    </message>
    <message>
        <source>The keyboard went away before the change reached it.</source>
        <translation>更改送达之前键盘已断开连接。</translation>
    </message>
    <message>
        <source>The keyboard went away while the change was sent to it, so what it holds is not known; it is read again when the keyboard is plugged in again.</source>
        <translation>发送更改时键盘断开了连接，因此无法得知其中保存的设置；重新插入键盘时会再次读取。</translation>
    </message>
    <message>
        <source>The profile was not exported: the mouse could not be read when it was connected. Connect it again; once it is read, the profile can be exported.</source>
        <translation>配置文件未导出：连接鼠标时无法读取鼠标。请重新连接；读取成功后即可导出配置文件。</translation>
    </message>
    <message>
        <source>%1 was not loaded; nothing was changed.</source>
        <translation>%1 未载入；没有更改任何内容。</translation>
    </message>
</context>
<context>
    <name>DeviceWindow</name>
    <message>
        <source>One key plays this macro. Removed, the key loses it. Remove it?</source>
        <translation>有一个按键播放此宏。删除后，该按键将失去它。是否删除？</translation>
    </message>
    <message>
        <source>%1 keys play this macro. Removed, they lose it. Remove it?</source>
        <translation>有 %1 个按键播放此宏。删除后，这些按键将失去它。是否删除？</translation>
    </message>
    <message>
        <source>One key plays a macro of this folder. Removed, the key loses it. Remove it?</source>
        <translation>有一个按键播放此文件夹中的宏。删除后，该按键将失去它。是否删除？</translation>
    </message>
    <message>
        <source>%1 keys play macros of this folder. Removed, they lose them. Remove it?</source>
        <translation>有 %1 个按键播放此文件夹中的宏。删除后，这些按键将失去它们。是否删除？</translation>
    </message>
    <message>
        <source>A dirname cannot be empty or contain any of the following characters: \ / : * ? &quot; &lt; &gt; |</source>
        <translation>文件夹名不能为空，也不能包含以下任何字符：\ / : * ? &quot; &lt; &gt; |</translation>
    </message>
    <message>
        <source>A filename cannot be empty or contain any of the following characters: \ / : * ? &quot; &lt; &gt; |</source>
        <translation>文件名不能为空，也不能包含以下任何字符：\ / : * ? &quot; &lt; &gt; |</translation>
    </message>
    <message>
        <source>Files (*.*)</source>
        <translation>文件 (*.*)</translation>
    </message>
    <message>
        <source>Choose File</source>
        <translation>选择文件</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>副本</translation>
    </message>
    <message>
        <source>New Macro</source>
        <translation>新建宏</translation>
    </message>
    <message>
        <source>New Timer</source>
        <translation>新建计时器</translation>
    </message>
    <message>
        <source>New Sound</source>
        <translation>新建声音</translation>
    </message>
    <message>
        <source>%1 is disconnected. Please unplug %1 and plug it in to start.</source>
        <translation>%1 已断开连接。请拔下 %1 再重新插入后开始。</translation>
    </message>
    <message>
        <source>A new firmware version of %1 is available. Do you want to update now?</source>
        <translation>%1 有新的固件版本。是否立即更新？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>A new version of %1 is available. Do you want to update now?</source>
        <translation>%1 有新版本。是否立即更新？</translation>
    </message>
    <message>
        <source>The firmware of %1 could not be downloaded: %2</source>
        <translation>无法下载 %1 的固件：%2</translation>
    </message>
</context>
<context>
    <name>Download</name>
    <message>
        <source>The download was aborted.</source>
        <translation>下载已中止。</translation>
    </message>
    <message>
        <source>Addresses of this kind cannot be downloaded.</source>
        <translation>无法下载这类地址。</translation>
    </message>
    <message>
        <source>The server answered %1.</source>
        <translation>服务器返回了 %1。</translation>
    </message>
    <message>
        <source>The transfer failed (network error %1).</source>
        <translation>传输失败（网络错误 %1）。</translation>
    </message>
    <message>
        <source>The file did not arrive whole.</source>
        <translation>文件没有完整收到。</translation>
    </message>
    <message>
        <source>The transfer failed (FTP is not available).</source>
        <translation>传输失败（FTP 不可用）。</translation>
    </message>
    <message>
        <source>The transfer failed (%1).</source>
        <translation>传输失败（%1）。</translation>
    </message>
</context>
<context>
    <name>DpiStages</name>
    <message>
        <source>Stage</source>
        <translation>档位</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
</context>
<context>
    <name>DraskMain</name>
    <message>
        <source>Left clicks</source>
        <translation>左键点击</translation>
    </message>
    <message>
        <source>Right clicks</source>
        <translation>右键点击</translation>
    </message>
    <message>
        <source>Middle clicks</source>
        <translation>中键点击</translation>
    </message>
    <message>
        <source>Left clicks since reset</source>
        <translation>重置后左键点击</translation>
    </message>
    <message>
        <source>Right clicks since reset</source>
        <translation>重置后右键点击</translation>
    </message>
    <message>
        <source>Middle clicks since reset</source>
        <translation>重置后中键点击</translation>
    </message>
    <message>
        <source>Other clicks since reset</source>
        <translation>重置后其他点击</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>移动距离</translation>
    </message>
    <message>
        <source>Highest speed</source>
        <translation>最高速度</translation>
    </message>
    <message>
        <source>Highest acceleration</source>
        <translation>最高加速度</translation>
    </message>
    <message>
        <source>Wheel distance</source>
        <translation>滚轮距离</translation>
    </message>
    <message>
        <source>Distance since reset</source>
        <translation>重置后移动距离</translation>
    </message>
    <message>
        <source>Highest speed since reset</source>
        <translation>重置后最高速度</translation>
    </message>
    <message>
        <source>Highest acceleration since reset</source>
        <translation>重置后最高加速度</translation>
    </message>
    <message>
        <source>Wheel distance since reset</source>
        <translation>重置后滚轮距离</translation>
    </message>
    <message>
        <source>Burst</source>
        <translation>爆发力</translation>
    </message>
    <message>
        <source>Gamut</source>
        <translation>覆盖范围</translation>
    </message>
    <message>
        <source>Explosiveness</source>
        <translation>爆发性</translation>
    </message>
    <message>
        <source>Most buttons held at once</source>
        <translation>最多同时按住的按键</translation>
    </message>
    <message>
        <source>Click effort</source>
        <translation>点击力度</translation>
    </message>
    <message>
        <source>Endurance</source>
        <translation>耐力</translation>
    </message>
</context>
<context>
    <name>DraskProfile</name>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>The profile file %1 cannot be read.</source>
        <translation>无法读取配置文件 %1。</translation>
    </message>
    <message>
        <source>%1 is not a valid profile file.</source>
        <translation>%1 不是有效的配置文件。</translation>
    </message>
    <message>
        <source>%1 is not a profile file of the %2.</source>
        <translation>%1 不是 %2 的配置文件。</translation>
    </message>
    <message>
        <source>%1 was not loaded: the macro of key %2 does not end within its slot. Nothing was changed.</source>
        <translation>%1 未载入：按键 %2 的宏超出了它的存储位置。没有更改任何内容。</translation>
    </message>
    <message>
        <source>The keys of the %1 could not be read, so none was changed. Connect the mouse again and retry.</source>
        <translation>无法读取 %1 的按键，因此没有更改任何按键。请重新连接鼠标后重试。</translation>
    </message>
</context>
<context>
    <name>FileBrowser</name>
    <message>
        <source>Folder %1</source>
        <translation>文件夹 %1</translation>
    </message>
    <message>
        <source>Parent folder</source>
        <translation>上一级文件夹</translation>
    </message>
</context>
<context>
    <name>FilePane</name>
    <message>
        <source>Macros</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Timers</source>
        <translation>计时器</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>打开...</translation>
    </message>
    <message>
        <source>Folder...</source>
        <translation>文件夹...</translation>
    </message>
    <message>
        <source>Show folder</source>
        <translation>显示文件夹</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>This name cannot be used.</source>
        <translation>不能使用此名称。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>UserEqModes</name>
    <message>
        <source>The equaliser curves could not be saved: %1</source>
        <translation>无法保存均衡器曲线：%1</translation>
    </message>
</context>
<context>
    <name>FileWrite</name>
    <message>
        <source>no space left on the device</source>
        <translation>设备上没有剩余空间</translation>
    </message>
    <message>
        <source>the disk quota is used up</source>
        <translation>磁盘配额已用完</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>权限被拒绝</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>文件系统是只读的</translation>
    </message>
    <message>
        <source>its folder does not exist</source>
        <translation>其所在的文件夹不存在</translation>
    </message>
    <message>
        <source>a part of its folder's path is not a folder</source>
        <translation>其文件夹路径中有一部分不是文件夹</translation>
    </message>
    <message>
        <source>a folder has its name</source>
        <translation>已有同名的文件夹</translation>
    </message>
    <message>
        <source>its name is too long</source>
        <translation>文件名太长</translation>
    </message>
    <message>
        <source>the disk reported an input/output error</source>
        <translation>磁盘报告了输入/输出错误</translation>
    </message>
    <message>
        <source>the file is too large for the file system</source>
        <translation>文件对该文件系统来说太大</translation>
    </message>
    <message>
        <source>the disk took only part of it</source>
        <translation>磁盘只写入了其中一部分</translation>
    </message>
    <message>
        <source>something other than a file has its name</source>
        <translation>已有同名的非文件项</translation>
    </message>
    <message>
        <source>%1 could not be written.</source>
        <translation>无法写入 %1。</translation>
    </message>
    <message>
        <source>%1 could not be written: %2.</source>
        <translation>无法写入 %1：%2。</translation>
    </message>
    <message>
        <source>the file to copy could not be read</source>
        <translation>无法读取要复制的文件</translation>
    </message>
    <message>
        <source>The settings could not be saved: %1</source>
        <translation>无法保存设置：%1</translation>
    </message>
</context>
<context>
    <name>FirmwarePanel</name>
    <message>
        <source>Looking online for a newer version of the program...</source>
        <translation>正在在线查找本程序的新版本...</translation>
    </message>
    <message>
        <source>The check failed. %1</source>
        <translation>检查失败。%1</translation>
    </message>
    <message>
        <source>There is no firmware to update to: %1</source>
        <translation>没有可更新的固件：%1</translation>
    </message>
    <message>
        <source>Firmware and updates</source>
        <translation>固件与更新</translation>
    </message>
    <message>
        <source>Firmware in the device</source>
        <translation>设备中的固件</translation>
    </message>
    <message>
        <source>Newest firmware</source>
        <translation>最新固件</translation>
    </message>
    <message>
        <source>not known yet</source>
        <translation>尚不知道</translation>
    </message>
    <message>
        <source>Update firmware</source>
        <translation>更新固件</translation>
    </message>
    <message>
        <source>Newest program</source>
        <translation>最新程序</translation>
    </message>
    <message>
        <source>Check for a program update</source>
        <translation>检查程序更新</translation>
    </message>
    <message>
        <source>Interface pages</source>
        <translation>界面页面</translation>
    </message>
    <message>
        <source>Check for new pages</source>
        <translation>检查新页面</translation>
    </message>
    <message>
        <source>Look online</source>
        <translation>在线查看</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdate</name>
    <message>
        <source>The firmware of %1 was not downloaded: %2 is missing or empty. The firmware update was not started.</source>
        <translation>%1 的固件没有下载：%2 缺失或为空。固件更新没有开始。</translation>
    </message>
    <message>
        <source>The firmware updater of %1 could not be unpacked from %2. The firmware update was not started.</source>
        <translation>无法从 %2 解压 %1 的固件更新程序。固件更新没有开始。</translation>
    </message>
    <message>
        <source>No firmware updater of %1 is in %2. The firmware update was not started.</source>
        <translation>%2 中没有 %1 的固件更新程序。固件更新没有开始。</translation>
    </message>
    <message>
        <source>The settings of %1 could not be saved (%2). The firmware update was not started.</source>
        <translation>无法保存 %1 的设置（%2）。固件更新没有开始。</translation>
    </message>
    <message>
        <source>The firmware updater of %1 (%2) is a program for another system and was not started. The settings of %1 are unchanged.</source>
        <translation>%1 的固件更新程序（%2）是用于其他系统的程序，没有启动。%1 的设置没有更改。</translation>
    </message>
    <message>
        <source>The firmware updater of %1 (%2) could not be started. The settings of %1 are unchanged.</source>
        <translation>无法启动 %1 的固件更新程序（%2）。%1 的设置没有更改。</translation>
    </message>
</context>
<context>
    <name>HotKey</name>
    <message>
        <source>%1 is a key for typing: a hot key needs Ctrl, Alt or Win with it.</source>
        <translation>%1 是打字用的键：热键须同时按住 Ctrl、Alt 或 Win。</translation>
    </message>
</context>
<context>
    <name>HeadsetPage</name>
    <message>
        <source>No headset is connected.</source>
        <translation>没有连接耳机。</translation>
    </message>
    <message>
        <source>Headset with the CM108AH chip</source>
        <translation>使用 CM108AH 芯片的耳机</translation>
    </message>
    <message>
        <source>Headset with the CM108B chip</source>
        <translation>使用 CM108B 芯片的耳机</translation>
    </message>
    <message>
        <source>Virtual speakers: %1</source>
        <translation>虚拟扬声器：%1</translation>
    </message>
    <message>
        <source>Sound chip: %1</source>
        <translation>声音芯片：%1</translation>
    </message>
    <message>
        <source>Audio controller: %1</source>
        <translation>音频控制器：%1</translation>
    </message>
    <message>
        <source>DirectX version: %1</source>
        <translation>DirectX 版本：%1</translation>
    </message>
    <message>
        <source>3D engine: %1</source>
        <translation>3D 引擎：%1</translation>
    </message>
    <message>
        <source>Bass and FPS each set the equaliser&apos;s curve, so only one of them is on at a time.</source>
        <translation>低音和 FPS 各自设定均衡器曲线，因此同一时间只能开启其中一个。</translation>
    </message>
    <message>
        <source>Virtual sound is the chip&apos;s virtual speakers: switching one switches the other.</source>
        <translation>虚拟声音就是芯片的虚拟扬声器：切换其中一个，另一个也随之切换。</translation>
    </message>
    <message>
        <source>Bass</source>
        <translation>低音</translation>
    </message>
    <message>
        <source>Virtual sound</source>
        <translation>虚拟声音</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>环境</translation>
    </message>
    <message>
        <source>Room size</source>
        <translation>房间大小</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Equaliser</source>
        <translation>均衡器</translation>
    </message>
    <message>
        <source>DSP view</source>
        <translation>DSP 视图</translation>
    </message>
    <message>
        <source>%1 dB</source>
        <translation>%1 dB</translation>
    </message>
    <message>
        <source>Band %1</source>
        <translation>频段 %1</translation>
    </message>
    <message>
        <source>Curve name</source>
        <translation>曲线名称</translation>
    </message>
    <message>
        <source>Save curve</source>
        <translation>保存曲线</translation>
    </message>
    <message>
        <source>Remove curve</source>
        <translation>删除曲线</translation>
    </message>
    <message>
        <source>Make default</source>
        <translation>设为默认</translation>
    </message>
    <message>
        <source>Use default</source>
        <translation>使用默认</translation>
    </message>
    <message>
        <source>Karaoke</source>
        <translation>卡拉OK</translation>
    </message>
    <message>
        <source>Microphone effect</source>
        <translation>麦克风效果</translation>
    </message>
    <message>
        <source>Echo</source>
        <translation>回声</translation>
    </message>
    <message>
        <source>Voice changer</source>
        <translation>变声</translation>
    </message>
    <message>
        <source>Echo level</source>
        <translation>回声强度</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Key shift</source>
        <translation>变调</translation>
    </message>
    <message>
        <source>Vocal cancellation</source>
        <translation>人声消除</translation>
    </message>
    <message>
        <source>S/PDIF output mode</source>
        <translation>S/PDIF 输出模式</translation>
    </message>
    <message>
        <source>Speaker configuration</source>
        <translation>扬声器配置</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>频谱</translation>
    </message>
    <message>
        <source>Headphones</source>
        <translation>耳机</translation>
    </message>
    <message>
        <source>Quad</source>
        <translation>四声道</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>立体声</translation>
    </message>
    <message>
        <source>Surround</source>
        <translation>环绕声</translation>
    </message>
    <message>
        <source>Loudness of each channel (0 to 100)</source>
        <translation>各声道响度（0 到 100）</translation>
    </message>
    <message>
        <source>Loudness of each speaker (dB)</source>
        <translation>各扬声器响度（dB）</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>中置</translation>
    </message>
    <message>
        <source>Subwoofer</source>
        <translation>低音炮</translation>
    </message>
    <message>
        <source>Left surround</source>
        <translation>左环绕</translation>
    </message>
    <message>
        <source>Right surround</source>
        <translation>右环绕</translation>
    </message>
    <message>
        <source>Left back</source>
        <translation>左后</translation>
    </message>
    <message>
        <source>Right back</source>
        <translation>右后</translation>
    </message>
    <message>
        <source>Virtual speakers</source>
        <translation>虚拟扬声器</translation>
    </message>
    <message>
        <source>Breathing light</source>
        <translation>呼吸灯</translation>
    </message>
    <message>
        <source>5.1</source>
        <translation>5.1</translation>
    </message>
    <message>
        <source>7.1</source>
        <translation>7.1</translation>
    </message>
    <message>
        <source>The headset&apos;s effects cannot be reached.</source>
        <translation>无法访问耳机的音效。</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>FPS</translation>
    </message>
    <message>
        <source>Flat</source>
        <translation>平直</translation>
    </message>
    <message>
        <source>Classical</source>
        <translation>古典</translation>
    </message>
    <message>
        <source>Club</source>
        <translation>俱乐部</translation>
    </message>
    <message>
        <source>Dance</source>
        <translation>舞曲</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>现场</translation>
    </message>
    <message>
        <source>Party</source>
        <translation>派对</translation>
    </message>
    <message>
        <source>Pop</source>
        <translation>流行</translation>
    </message>
    <message>
        <source>Reggae</source>
        <translation>雷鬼</translation>
    </message>
    <message>
        <source>Rock</source>
        <translation>摇滚</translation>
    </message>
    <message>
        <source>Soft</source>
        <translation>柔和</translation>
    </message>
    <message>
        <source>Ska</source>
        <translation>斯卡</translation>
    </message>
    <message>
        <source>Techno</source>
        <translation>电子</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
</context>
<context>
    <name>KELM</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>%1 is detected, do you want to download drivers?</source>
        <translation>检测到 %1，是否下载驱动程序？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>The download failed. No download host is set for it, or its address cannot be fetched.</source>
        <translation>下载失败。没有为它设置下载服务器，或者无法获取它的地址。</translation>
    </message>
    <message>
        <source>The download failed. The download host refused it (it answered %1).</source>
        <translation>下载失败。下载服务器拒绝了请求（它返回了 %1）。</translation>
    </message>
    <message>
        <source>The download failed. The download host refused the connection.</source>
        <translation>下载失败。下载服务器拒绝了连接。</translation>
    </message>
    <message>
        <source>The download failed. The file did not arrive whole; please try again.</source>
        <translation>下载失败。文件没有完整收到，请重试。</translation>
    </message>
    <message>
        <source>The download was cancelled.</source>
        <translation>下载已取消。</translation>
    </message>
    <message>
        <source>The download failed. Please check the network connection and try again.</source>
        <translation>下载失败。请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>The version list gives no version.</source>
        <translation>版本列表没有给出版本。</translation>
    </message>
    <message>
        <source>A new version of KELM is available. Please go to Update/Support tab to update Kelm.</source>
        <translation>KELM 有新版本可用。请前往“更新/支持”页面更新 Kelm。</translation>
    </message>
    <message>
        <source>No newer version of KELM is available.</source>
        <translation>KELM 没有更新的版本。</translation>
    </message>
    <message>
        <source>The update could not be saved.</source>
        <translation>无法保存更新。</translation>
    </message>
    <message>
        <source>The update could not be unpacked.</source>
        <translation>无法解压更新。</translation>
    </message>
    <message>
        <source>The updater could not be started. Please try the update again.</source>
        <translation>无法启动更新程序。请重新尝试更新。</translation>
    </message>
    <message>
        <source>The version list names nothing for this device.</source>
        <translation>版本列表中没有此设备的条目。</translation>
    </message>
    <message>
        <source>The list of firmware versions is still being downloaded. Please try again in a moment.</source>
        <translation>固件版本列表仍在下载中。请稍后再试。</translation>
    </message>
    <message>
        <source>No firmware for this device could be found: the list of firmware versions was not downloaded or names none for it. Please check the network connection and try again.</source>
        <translation>找不到此设备的固件：固件版本列表没有下载，或者其中没有此设备的固件。请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>The firmware file name %1 of the list of firmware versions was refused.</source>
        <translation>固件版本列表中的固件文件名 %1 被拒绝。</translation>
    </message>
    <message>
        <source>Please DON&apos;T remove the device when firmware is updating.</source>
        <translation>固件更新期间请勿拔下设备。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The firmware file could not be saved.</source>
        <translation>无法保存固件文件。</translation>
    </message>
    <message>
        <source>The driver kit could not be unpacked into %1.</source>
        <translation>无法将驱动程序包解压到 %1。</translation>
    </message>
    <message>
        <source>The download could not be saved.</source>
        <translation>无法保存下载的文件。</translation>
    </message>
    <message>
        <source>The settings window is closed.</source>
        <translation>设置窗口已关闭。</translation>
    </message>
</context>
<context>
    <name>KeyFunctions</name>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Profile Cycle</source>
        <translation>配置循环</translation>
    </message>
    <message>
        <source>Profile Up</source>
        <translation>上一配置</translation>
    </message>
    <message>
        <source>Profile Down</source>
        <translation>下一配置</translation>
    </message>
    <message>
        <source>Profile 1</source>
        <translation>配置 1</translation>
    </message>
    <message>
        <source>Profile 2</source>
        <translation>配置 2</translation>
    </message>
    <message>
        <source>Profile 3</source>
        <translation>配置 3</translation>
    </message>
    <message>
        <source>Profile 4</source>
        <translation>配置 4</translation>
    </message>
    <message>
        <source>Profile 5</source>
        <translation>配置 5</translation>
    </message>
    <message>
        <source>Profile 6</source>
        <translation>配置 6</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>DPI Cycle</source>
        <translation>DPI 循环</translation>
    </message>
    <message>
        <source>DPI Up</source>
        <translation>DPI 增加</translation>
    </message>
    <message>
        <source>DPI Down</source>
        <translation>DPI 减少</translation>
    </message>
    <message>
        <source>Aim DPI</source>
        <translation>瞄准 DPI</translation>
    </message>
    <message>
        <source>Consecutive Attack</source>
        <translation>连击</translation>
    </message>
    <message>
        <source>Sensitivity Tuning</source>
        <translation>灵敏度调节</translation>
    </message>
    <message>
        <source>Mouse</source>
        <translation>鼠标</translation>
    </message>
    <message>
        <source>Left Click</source>
        <translation>左键单击</translation>
    </message>
    <message>
        <source>Right Click</source>
        <translation>右键单击</translation>
    </message>
    <message>
        <source>Universal Scroll</source>
        <translation>万向滚动</translation>
    </message>
    <message>
        <source>L-Double Click</source>
        <translation>左键双击</translation>
    </message>
    <message>
        <source>L-Triple Click</source>
        <translation>左键三击</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>Backward</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>Scroll Up</source>
        <translation>向上滚动</translation>
    </message>
    <message>
        <source>Scroll Down</source>
        <translation>向下滚动</translation>
    </message>
    <message>
        <source>Tilt Left</source>
        <translation>向左倾斜</translation>
    </message>
    <message>
        <source>Tilt Right</source>
        <translation>向右倾斜</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>键盘</translation>
    </message>
    <message>
        <source>Launch</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>Run Application or File</source>
        <translation>运行程序或文件</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>网站</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>媒体</translation>
    </message>
    <message>
        <source>Open Media Player</source>
        <translation>打开媒体播放器</translation>
    </message>
    <message>
        <source>Open Other Player</source>
        <translation>打开其他播放器</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>播放/暂停</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Previous Track</source>
        <translation>上一曲</translation>
    </message>
    <message>
        <source>Next Track</source>
        <translation>下一曲</translation>
    </message>
    <message>
        <source>Volume Up</source>
        <translation>音量增加</translation>
    </message>
    <message>
        <source>Volume Down</source>
        <translation>音量减少</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>Win</source>
        <translation>Win</translation>
    </message>
    <message>
        <source>Windows Key</source>
        <translation>Win 键</translation>
    </message>
    <message>
        <source>Show/Hide Desktop</source>
        <translation>显示/隐藏桌面</translation>
    </message>
    <message>
        <source>Calculator</source>
        <translation>计算器</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>我的电脑</translation>
    </message>
    <message>
        <source>Magnifier zoom in</source>
        <translation>放大镜放大</translation>
    </message>
    <message>
        <source>Magnifier zoom out</source>
        <translation>放大镜缩小</translation>
    </message>
    <message>
        <source>Shut Down</source>
        <translation>关机</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重新启动</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>待机</translation>
    </message>
    <message>
        <source>PPT</source>
        <translation>演示文稿</translation>
    </message>
    <message>
        <source>Draw a Line</source>
        <translation>画线</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Alt + Tab</source>
        <translation>Alt + Tab</translation>
    </message>
    <message>
        <source>Ctrl + Alt + Tab</source>
        <translation>Ctrl + Alt + Tab</translation>
    </message>
    <message>
        <source>Page Up</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Page Down</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Skype</source>
        <translation>网络电话</translation>
    </message>
    <message>
        <source>Open Skype</source>
        <translation>打开网络电话</translation>
    </message>
    <message>
        <source>Answer Call</source>
        <translation>接听来电</translation>
    </message>
    <message>
        <source>Hang Up</source>
        <translation>挂断</translation>
    </message>
    <message>
        <source>On-The-Fly Record</source>
        <translation>即时录制</translation>
    </message>
    <message>
        <source>Blueprint</source>
        <translation>蓝图</translation>
    </message>
    <message>
        <source>Call KELM</source>
        <translation>调出 KELM</translation>
    </message>
    <message>
        <source>KELM Download</source>
        <translation>KELM 下载</translation>
    </message>
    <message>
        <source>Gaming</source>
        <translation>游戏</translation>
    </message>
    <message>
        <source>WASD / Arrow Keys</source>
        <translation>WASD / 方向键</translation>
    </message>
    <message>
        <source>Consecutive Mode</source>
        <translation>连发模式</translation>
    </message>
    <message>
        <source>No profile change</source>
        <translation>不切换配置</translation>
    </message>
    <message>
        <source>DPI Off</source>
        <translation>DPI 关</translation>
    </message>
    <message>
        <source>L-Quadruple Click</source>
        <translation>左键四击</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
</context>
<context>
    <name>KeyPage</name>
    <message>
        <source>Key Assignment</source>
        <translation>按键设置</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>当前</translation>
    </message>
    <message>
        <source>Click a key</source>
        <translation>点击一个按键</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>Function</source>
        <translation>功能</translation>
    </message>
    <message>
        <source>Program, site or folder</source>
        <translation>程序、网站或文件夹</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>File...</source>
        <translation>文件...</translation>
    </message>
    <message>
        <source>Folder...</source>
        <translation>文件夹...</translation>
    </message>
    <message>
        <source>Press the keys</source>
        <translation>请按键</translation>
    </message>
    <message>
        <source>Type a key combination</source>
        <translation>输入组合键</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Macro file</source>
        <translation>宏文件</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>一次</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>While held</source>
        <translation>按住时</translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation>切换</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>指定</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Times</source>
        <translation>次数</translation>
    </message>
    <message>
        <source>Only on the first layer</source>
        <translation>仅限第一层</translation>
    </message>
    <message>
        <source>Choose a macro file in the list first.</source>
        <translation>请先在列表中选择一个宏文件。</translation>
    </message>
</context>
<context>
    <name>KeyPicker</name>
    <message>
        <source>Pressed keys are assigned at once.</source>
        <translation>按下的按键会立即分配。</translation>
    </message>
    <message>
        <source>Key Assignment</source>
        <translation>按键设置</translation>
    </message>
    <message>
        <source>Button %1</source>
        <translation>按键 %1</translation>
    </message>
    <message>
        <source>Orange ring: changed. Green dot: notice set.</source>
        <translation>橙色圈：已更改。绿点：已设提示。</translation>
    </message>
    <message>
        <source>Button %1 has no factory setting: it shows the orange ring once it has a function, and Default leaves it as it is.</source>
        <translation>按键 %1 没有出厂设置：分配功能后才显示橙色圈，“默认”不会改变它。</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>当前</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>Function</source>
        <translation>功能</translation>
    </message>
    <message>
        <source>Program, site or folder</source>
        <translation>程序、网站或文件夹</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>File...</source>
        <translation>文件...</translation>
    </message>
    <message>
        <source>Folder...</source>
        <translation>文件夹...</translation>
    </message>
    <message>
        <source>Press the keys</source>
        <translation>请按键</translation>
    </message>
    <message>
        <source>Type a key combination</source>
        <translation>输入组合键</translation>
    </message>
    <message>
        <source>Macro file</source>
        <translation>宏文件</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>一次</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>While held</source>
        <translation>按住时</translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation>切换</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>指定</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>One button is the left button.</source>
        <translation>有一个按键是左键。</translation>
    </message>
    <message>
        <source>%1 buttons are the left button.</source>
        <translation>有 %1 个按键是左键。</translation>
    </message>
    <message>
        <source>Choose a macro file in the list first.</source>
        <translation>请先在列表中选择一个宏文件。</translation>
    </message>
</context>
<context>
    <name>KeyboardPage</name>
    <message>
        <source>Fn takes the place of the right Windows key</source>
        <translation>Fn 键代替右 Win 键</translation>
    </message>
</context>
<context>
    <name>KeyboardPageWindow</name>
    <message>
        <source>%1% of macro space is used.</source>
        <translation>宏空间已使用 %1%。</translation>
    </message>
    <message>
        <source>%1 of 32 define keys are used.</source>
        <translation>已使用 %1/32 个定义键。</translation>
    </message>
    <message>
        <source>Do not start updating firmware while any other devices are updating... devices may become disabled.</source>
        <translation>其他设备正在更新时请勿开始更新固件，否则设备可能无法使用。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>KorvoQ7</name>
    <message>
        <source>Every change is written to the mouse at once. Apply writes the whole profile and its macros again.</source>
        <translation>每项更改都会立即写入鼠标。“应用”会再次写入整个配置及其宏。</translation>
    </message>
    <message>
        <source>Settings reach the mouse as soon as they are changed.
Apply writes the macros whose files changed and says whether the mouse took them.</source>
        <translation>设置一经更改即写入鼠标。
“应用”写入文件已更改的宏，并告知鼠标是否接受。</translation>
    </message>
    <message>
        <source>Active profile</source>
        <translation>当前配置</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Some macros could not be written: the device did not take them.</source>
        <translation>部分宏未能写入：设备未接受。</translation>
    </message>
    <message>
        <source>Settings written to the device.</source>
        <translation>设置已写入设备。</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>Macros</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Performance</source>
        <translation>性能</translation>
    </message>
    <message>
        <source>Lighting</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>Notices</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Timers</source>
        <translation>计时器</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
</context>
<context>
    <name>KorvoRGBProfile</name>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
</context>
<context>
    <name>KorvoRGBQ7Profile</name>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>The profile file %1 cannot be read.</source>
        <translation>无法读取配置文件 %1。</translation>
    </message>
    <message>
        <source>The mouse did not take the profile file; the profile was not loaded.</source>
        <translation>鼠标未接受该配置文件；配置文件未载入。</translation>
    </message>
    <message>
        <source>The mouse took the profile file only in part: it holds some of the file. Connect the mouse again and retry.</source>
        <translation>鼠标仅接受了配置文件的一部分：鼠标保存了文件的部分内容。请重新连接鼠标后重试。</translation>
    </message>
    <message>
        <source>%1 is not a profile file of the %2.</source>
        <translation>%1 不是 %2 的配置文件。</translation>
    </message>
</context>
<context>
    <name>LightingPage</name>
    <message>
        <source>Level %1</source>
        <translation>级别 %1</translation>
    </message>
    <message>
        <source>Colour %1</source>
        <translation>颜色 %1</translation>
    </message>
    <message>
        <source>Speed %1</source>
        <translation>速度 %1</translation>
    </message>
    <message>
        <source>DPI LED colour of each stage, by the mouse&apos;s own colour numbers</source>
        <translation>各档 DPI 指示灯的颜色，按鼠标自身的颜色编号</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>静态</translation>
    </message>
    <message>
        <source>Breathing</source>
        <translation>呼吸</translation>
    </message>
    <message>
        <source>Colour cycle</source>
        <translation>颜色循环</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>波浪</translation>
    </message>
    <message>
        <source>Reactive</source>
        <translation>触发</translation>
    </message>
    <message>
        <source>Flash</source>
        <translation>闪光</translation>
    </message>
    <message>
        <source>Ripple</source>
        <translation>涟漪</translation>
    </message>
    <message>
        <source>Neon</source>
        <translation>霓虹</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>频谱</translation>
    </message>
    <message>
        <source>Lighting</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>Effect</source>
        <translation>效果</translation>
    </message>
    <message>
        <source>Light level</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>向前</translation>
    </message>
    <message>
        <source>Backward</source>
        <translation>向后</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>标志</translation>
    </message>
    <message>
        <source>Always on</source>
        <translation>常亮</translation>
    </message>
    <message>
        <source>Flashing</source>
        <translation>闪烁</translation>
    </message>
    <message>
        <source>Always on, bright</source>
        <translation>常亮，明亮</translation>
    </message>
    <message>
        <source>Colours</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝</translation>
    </message>
    <message>
        <source>Colour this LED</source>
        <translation>为此 LED 着色</translation>
    </message>
    <message>
        <source>Colour every LED</source>
        <translation>为所有 LED 着色</translation>
    </message>
    <message>
        <source>Own colours</source>
        <translation>自定义颜色</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>顺序</translation>
    </message>
    <message>
        <source>Glory</source>
        <translation>荣耀</translation>
    </message>
    <message>
        <source>Zaruze</source>
        <translation>Zaruze</translation>
    </message>
    <message>
        <source>Double rainbow</source>
        <translation>双彩虹</translation>
    </message>
    <message>
        <source>Aurora</source>
        <translation>极光</translation>
    </message>
    <message>
        <source>Lighting on</source>
        <translation>开启灯光</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>慢</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快</translation>
    </message>
    <message>
        <source>Effect variant</source>
        <translation>效果变体</translation>
    </message>
    <message>
        <source>Run the effect in its second way</source>
        <translation>以第二种方式运行效果</translation>
    </message>
    <message>
        <source>Use picked colour</source>
        <translation>使用选取的颜色</translation>
    </message>
    <message>
        <source>Default colours</source>
        <translation>默认颜色</translation>
    </message>
    <message>
        <source>DPI LEDs</source>
        <translation>DPI 指示灯</translation>
    </message>
    <message>
        <source>DPI LEDs on</source>
        <translation>开启 DPI 指示灯</translation>
    </message>
    <message>
        <source>DPI LED speed</source>
        <translation>DPI 指示灯速度</translation>
    </message>
    <message>
        <source>Stage %1</source>
        <translation>档位 %1</translation>
    </message>
    <message>
        <source>Effect %1</source>
        <translation>效果 %1</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>Apply colour</source>
        <translation>应用颜色</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>图案</translation>
    </message>
    <message>
        <source>Picture %1</source>
        <translation>图案 %1</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>打开...</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>Key pressed: %1</source>
        <translation>按下的键：%1</translation>
    </message>
    <message>
        <source>Click a key to paint it in the colour above.</source>
        <translation>点击按键，将其涂成上方的颜色。</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Keys light up when pressed</source>
        <translation>按键按下时亮起</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Keys light up when pressed.</source>
        <translation>按键按下时会亮起。</translation>
    </message>
    <message>
        <source>Keys stay as they are when pressed.</source>
        <translation>按键按下时灯光保持不变。</translation>
    </message>
    <message>
        <source>Profile colours</source>
        <translation>配置颜色</translation>
    </message>
</context>
<context>
    <name>SoundEditor</name>
    <message>
        <source>The recording was not kept: %1</source>
        <translation>录音未能保留：%1</translation>
    </message>
    <message>
        <source>The recording was not saved: %1</source>
        <translation>录音未能保存：%1</translation>
    </message>
</context>
<context>
    <name>TolmMain</name>
    <message>
        <source>Layer</source>
        <translation>层</translation>
    </message>
    <message>
        <source>First layer</source>
        <translation>第一层</translation>
    </message>
    <message>
        <source>Second layer</source>
        <translation>第二层</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>Macros</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Lighting</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>Notices</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Timers</source>
        <translation>计时器</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>键盘</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>The keyboard is changing its mode; plug it in again if it does not come back.</source>
        <translation>键盘正在切换模式；如果没有恢复，请重新插入。</translation>
    </message>
    <message>
        <source>Shortest key travel (keyboard units)</source>
        <translation>最短按键行程（键盘单位）</translation>
    </message>
    <message>
        <source>Keyboard&apos;s own count A</source>
        <translation>键盘自身计数 A</translation>
    </message>
    <message>
        <source>Keyboard&apos;s own count B</source>
        <translation>键盘自身计数 B</translation>
    </message>
    <message>
        <source>Most keys held at once</source>
        <translation>最多同时按住的键</translation>
    </message>
    <message>
        <source>Longest finger travel</source>
        <translation>最长手指移动</translation>
    </message>
    <message>
        <source>Typing effort</source>
        <translation>打字力度</translation>
    </message>
    <message>
        <source>Keyboard&apos;s own count C</source>
        <translation>键盘自身计数 C</translation>
    </message>
    <message>
        <source>Key presses</source>
        <translation>按键次数</translation>
    </message>
    <message>
        <source>Key presses on the main keys</source>
        <translation>主键区按键次数</translation>
    </message>
    <message>
        <source>Key presses on the extra keys</source>
        <translation>附加键按键次数</translation>
    </message>
    <message>
        <source>Key presses since reset</source>
        <translation>重置后按键次数</translation>
    </message>
    <message>
        <source>Main keys since reset</source>
        <translation>重置后主键区</translation>
    </message>
    <message>
        <source>Extra keys since reset</source>
        <translation>重置后附加键</translation>
    </message>
</context>
<context>
    <name>MacroEditor</name>
    <message>
        <source>The macro could not be saved: %1</source>
        <translation>宏未能保存：%1</translation>
    </message>
    <message>
        <source>The lines shown are not saved. Record over them?</source>
        <translation>显示的内容尚未保存。要录制覆盖它们吗？</translation>
    </message>
    <message>
        <source>Record over them</source>
        <translation>录制覆盖</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Macro saved.</source>
        <translation>宏已保存。</translation>
    </message>
    <message>
        <source>The macro could not be saved: its file could not be written.</source>
        <translation>宏未能保存：无法写入其文件。</translation>
    </message>
    <message>
        <source>Recording did not start.</source>
        <translation>录制未开始。</translation>
    </message>
    <message>
        <source>Some macros could not be written: the device did not take them.</source>
        <translation>部分宏未能写入：设备未接受。</translation>
    </message>
    <message>
        <source>Macros written to the device.</source>
        <translation>宏已写入设备。</translation>
    </message>
    <message>
        <source>%1 lines recorded</source>
        <translation>已录制 %1 行</translation>
    </message>
    <message>
        <source>Esc stops the recording and keeps what it took.</source>
        <translation>按 Esc 停止录制，并保留已录下的内容。</translation>
    </message>
    <message>
        <source>Macros</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>A macro in the device differs from its file.</source>
        <translation>设备中的宏与其文件不同。</translation>
    </message>
    <message>
        <source>Write macros to the device</source>
        <translation>将宏写入设备</translation>
    </message>
    <message>
        <source>No macro file chosen</source>
        <translation>未选择宏文件</translation>
    </message>
    <message>
        <source>New macro</source>
        <translation>新建宏</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Add key</source>
        <translation>添加按键</translation>
    </message>
    <message>
        <source>press a key</source>
        <translation>请按一个键</translation>
    </message>
    <message>
        <source>Click anywhere...</source>
        <translation>点击任意位置...</translation>
    </message>
    <message>
        <source>Add a screen point</source>
        <translation>添加屏幕位置</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>停止录制</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录制</translation>
    </message>
    <message>
        <source>Recorded pauses</source>
        <translation>录制的停顿</translation>
    </message>
    <message>
        <source>Fixed pause</source>
        <translation>固定停顿</translation>
    </message>
    <message>
        <source>No pauses</source>
        <translation>无停顿</translation>
    </message>
    <message>
        <source>Keys only</source>
        <translation>仅按键</translation>
    </message>
</context>
<context>
    <name>MouseMain</name>
    <message>
        <source>Keys</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>Macros</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Performance</source>
        <translation>性能</translation>
    </message>
    <message>
        <source>Lighting</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>Notices</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Timers</source>
        <translation>计时器</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Active profile</source>
        <translation>当前配置</translation>
    </message>
</context>
<context>
    <name>NoticeOption</name>
    <message>
        <source>Male voice</source>
        <translation>男声</translation>
    </message>
    <message>
        <source>Female voice</source>
        <translation>女声</translation>
    </message>
    <message>
        <source>No voice</source>
        <translation>无语音</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>On-screen notice</source>
        <translation>屏幕提示</translation>
    </message>
</context>
<context>
    <name>NoticeOptions</name>
    <message>
        <source>No sound chosen</source>
        <translation>未选择声音</translation>
    </message>
    <message>
        <source>No timer chosen</source>
        <translation>未选择计时器</translation>
    </message>
    <message>
        <source>Notices</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Button</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>Button %1</source>
        <translation>按键 %1</translation>
    </message>
    <message>
        <source>Play a sound</source>
        <translation>播放声音</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Start a timer</source>
        <translation>启动计时器</translation>
    </message>
    <message>
        <source>When the timer has run out</source>
        <translation>计时结束时</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>stop; a double press before then cancels it</source>
        <translation>停止；在此之前按两下可取消</translation>
    </message>
    <message>
        <source>start again</source>
        <translation>重新开始</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>按键</translation>
    </message>
</context>
<context>
    <name>OptionsPage</name>
    <message>
        <source>Keyboard</source>
        <translation>键盘</translation>
    </message>
    <message>
        <source>Keyboard mode (the keyboard starts again when it changes)</source>
        <translation>键盘模式（更改后键盘会重新启动）</translation>
    </message>
    <message>
        <source>First mode</source>
        <translation>第一模式</translation>
    </message>
    <message>
        <source>Second mode</source>
        <translation>第二模式</translation>
    </message>
    <message>
        <source>The keyboard takes a new mode once it is unplugged and plugged in again.</source>
        <translation>拔下并重新插入键盘后，新模式生效。</translation>
    </message>
    <message>
        <source>Statistics count</source>
        <translation>统计范围</translation>
    </message>
    <message>
        <source>all keys</source>
        <translation>所有按键</translation>
    </message>
    <message>
        <source>the designated keys</source>
        <translation>指定的按键</translation>
    </message>
    <message>
        <source>Click a key to designate it or to take it back (blue dot: designated).</source>
        <translation>点击按键以指定或取消指定（蓝点：已指定）。</translation>
    </message>
    <message>
        <source>Fn takes the place of the right Windows key</source>
        <translation>Fn 键代替右 Win 键</translation>
    </message>
    <message>
        <source>Consecutive key presses</source>
        <translation>连续按键</translation>
    </message>
</context>
<context>
    <name>PerformancePage</name>
    <message>
        <source>DPI Stages</source>
        <translation>DPI 档位</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>传感器</translation>
    </message>
    <message>
        <source>Polling rate</source>
        <translation>回报率</translation>
    </message>
    <message>
        <source>Lift-off distance</source>
        <translation>静默高度</translation>
    </message>
    <message>
        <source>Straight-path correction</source>
        <translation>直线修正</translation>
    </message>
    <message>
        <source>Pointer</source>
        <translation>指针</translation>
    </message>
    <message>
        <source>Pointer speed</source>
        <translation>指针速度</translation>
    </message>
    <message>
        <source>Enhanced pointer precision</source>
        <translation>提高指针精确度</translation>
    </message>
    <message>
        <source>Double-click speed</source>
        <translation>双击速度</translation>
    </message>
    <message>
        <source>Wheel scroll lines</source>
        <translation>滚轮滚动行数</translation>
    </message>
    <message>
        <source>Distance unit</source>
        <translation>距离单位</translation>
    </message>
    <message>
        <source>Metres</source>
        <translation>米</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>英尺</translation>
    </message>
</context>
<context>
    <name>PermissionNotice</name>
    <message>
        <source>%1 is connected, but this user has no permission to open it. To allow it, run:</source>
        <translation>%1 已连接，但当前用户没有打开它的权限。要允许打开，请运行：</translation>
    </message>
</context>
<context>
    <name>ProfileFileChecks</name>
    <message>
        <source>%1 was not loaded: its %2 is out of range. Nothing was changed.</source>
        <translation>%1 未载入：其%2超出范围。未做任何更改。</translation>
    </message>
    <message>
        <source>DPI LED colour of stage %1</source>
        <translation>第 %1 档的 DPI 指示灯颜色</translation>
    </message>
    <message>
        <source>DPI LED speed</source>
        <translation>DPI 指示灯速度</translation>
    </message>
    <message>
        <source>DPI of stage %1</source>
        <translation>第 %1 档的 DPI</translation>
    </message>
    <message>
        <source>DPI stage count</source>
        <translation>DPI 档位数</translation>
    </message>
    <message>
        <source>DPI stage</source>
        <translation>DPI 档位</translation>
    </message>
    <message>
        <source>cursor speed</source>
        <translation>指针速度</translation>
    </message>
    <message>
        <source>definition of key %1</source>
        <translation>按键 %1 的定义</translation>
    </message>
    <message>
        <source>double-click speed</source>
        <translation>双击速度</translation>
    </message>
    <message>
        <source>first option byte</source>
        <translation>第一个选项字节</translation>
    </message>
    <message>
        <source>first profile value</source>
        <translation>第一个配置值</translation>
    </message>
    <message>
        <source>lift-off distance</source>
        <translation>静默高度</translation>
    </message>
    <message>
        <source>lighting brightness</source>
        <translation>灯光亮度</translation>
    </message>
    <message>
        <source>lighting direction</source>
        <translation>灯光方向</translation>
    </message>
    <message>
        <source>lighting effect</source>
        <translation>灯光效果</translation>
    </message>
    <message>
        <source>lighting mode</source>
        <translation>灯光模式</translation>
    </message>
    <message>
        <source>lighting speed</source>
        <translation>灯光速度</translation>
    </message>
    <message>
        <source>lighting variant</source>
        <translation>灯光变化</translation>
    </message>
    <message>
        <source>macro block chain of key %1</source>
        <translation>按键 %1 的宏块链</translation>
    </message>
    <message>
        <source>pointer precision</source>
        <translation>指针精确度</translation>
    </message>
    <message>
        <source>polling rate</source>
        <translation>回报率</translation>
    </message>
    <message>
        <source>second option byte</source>
        <translation>第二个选项字节</translation>
    </message>
    <message>
        <source>second profile value</source>
        <translation>第二个配置值</translation>
    </message>
    <message>
        <source>straight-path correction</source>
        <translation>直线修正</translation>
    </message>
    <message>
        <source>wheel lines</source>
        <translation>滚轮行数</translation>
    </message>
</context>
<context>
    <name>ProfileFileKinds</name>
    <message>
        <source>the %1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1或%2</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 是空文件。</translation>
    </message>
    <message>
        <source>%1 is a profile of %2, not of the %3. Their profile files share one layout: load it all the same?</source>
        <translation>%1 是 %2 的配置文件，不是 %3 的。它们的配置文件格式相同：仍要载入吗？</translation>
    </message>
    <message>
        <source>%1 may be a profile of %2: their profile files and the %3&apos;s share one layout. Load it on the %3?</source>
        <translation>%1 可能是 %2 的配置文件：它们与 %3 的配置文件格式相同。要载入到 %3 吗？</translation>
    </message>
    <message>
        <source>%1 is a profile of %2, not of the %3.</source>
        <translation>%1 是 %2 的配置文件，不是 %3 的。</translation>
    </message>
    <message>
        <source>%1 is not a profile file of the %2.</source>
        <translation>%1 不是 %2 的配置文件。</translation>
    </message>
</context>
<context>
    <name>ProfileList</name>
    <message>
        <source>A profile name needs more than blanks.</source>
        <translation>配置名称不能只有空格。</translation>
    </message>
    <message>
        <source>%1 is already the hot key of %2.</source>
        <translation>%1 已是%2的热键。</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>%1 is not registered: %2</source>
        <translation>%1 未注册：%2</translation>
    </message>
    <message>
        <source>This hot key is already used or cannot be registered.</source>
        <translation>此热键已被占用或无法注册。</translation>
    </message>
    <message>
        <source>Profiles</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>新名称</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Hot key</source>
        <translation>热键</translation>
    </message>
    <message>
        <source>Click and press keys</source>
        <translation>点击后按键</translation>
    </message>
    <message>
        <source>Switch to it for these programs</source>
        <translation>在这些程序中切换到此配置</translation>
    </message>
    <message>
        <source>No profile can switch for &quot;%1&quot;: the program of that window could not be found.</source>
        <translation>无法为“%1”切换配置：找不到该窗口的程序。</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>程序</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>载入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Reset %1 to its defaults?</source>
        <translation>将 %1 恢复为默认设置？</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>%1 is back to its defaults.</source>
        <translation>%1 已恢复为默认设置。</translation>
    </message>
    <message>
        <source>The profile</source>
        <translation>该配置</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>QuarilLite</name>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Win</source>
        <translation>Win</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>KELM Download</source>
        <translation>KELM 下载</translation>
    </message>
</context>
<context>
    <name>QuarilLiteProfile</name>
    <message>
        <source>The key tables could not be read from the keyboard: no key is changed until they are. Plug the keyboard in again.</source>
        <translation>无法从键盘读取按键表：在读取成功之前不会更改任何按键。请重新插入键盘。</translation>
    </message>
    <message>
        <source>The keyboard did not take the macro: the key keeps its definition.</source>
        <translation>键盘未接受该宏：该键保留原来的定义。</translation>
    </message>
    <message>
        <source>The keyboard did not take every key of the file: the profile is loaded in part.</source>
        <translation>键盘未接受文件中的全部按键：配置文件仅部分载入。</translation>
    </message>
    <message>
        <source>All %1 define keys are in use: the key keeps its definition.</source>
        <translation>全部 %1 个自定义键都已使用：该键保留原来的定义。</translation>
    </message>
    <message>
        <source>Macro space is not enough.</source>
        <translation>宏空间不足。</translation>
    </message>
    <message>
        <source>Macro file is not compatible.</source>
        <translation>宏文件不兼容。</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>The file is not compatible.</source>
        <translation>该文件不兼容。</translation>
    </message>
    <message>
        <source>%1 was loaded but for its colour: the keyboard does not give its colours back and takes them only all together, so the file&apos;s colour would overwrite those of the other profiles.</source>
        <translation>%1 已载入，但其颜色未载入：键盘不会回报它的颜色，且只接受全部颜色一起写入，文件中的颜色会覆盖其他配置的颜色。</translation>
    </message>
    <message>
        <source>The keyboard did not take the change: the key keeps its definition.</source>
        <translation>键盘未接受该更改：该键保留原来的定义。</translation>
    </message>
    <message>
        <source>The key tables could not be read from the keyboard: the profile is not exported until they are. Plug the keyboard in again.</source>
        <translation>无法从键盘读取按键表：在读取成功之前不会导出配置文件。请重新插入键盘。</translation>
    </message>
    <message>
        <source>The keyboard did not take the reset: %1 is not back to its defaults.</source>
        <translation>键盘未接受重置：%1 未恢复为默认设置。</translation>
    </message>
    <message>
        <source>The keyboard did not take the profile&apos;s lighting and options.</source>
        <translation>键盘未接受该配置文件的灯光和选项。</translation>
    </message>
</context>
<context>
    <name>QuarilLiteUI</name>
    <message>
        <source>The other layer of this key plays %1 from the key&apos;s one list of files, sites and folders: this layer takes no launch or macro while it does.</source>
        <translation>此按键的另一层正在使用按键唯一的文件、网站和文件夹列表中的 %1：在此期间，这一层不能设置启动或宏。</translation>
    </message>
    <message>
        <source>Both layers of a key share one program, site or folder: a launch on the other layer opens this one too.</source>
        <translation>按键的两层共用一个程序、网站或文件夹：另一层的启动也会打开这一个。</translation>
    </message>
    <message>
        <source>This key has no second layer.</source>
        <translation>此按键没有第二层。</translation>
    </message>
    <message>
        <source>This will require %1 to be unplug/replugged-in and may take several seconds. Do you want to continue?</source>
        <translation>这需要重新插拔 %1，可能需要几秒钟。是否继续？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>The key press counters could not be read; nothing was reset.</source>
        <translation>无法读取按键计数；没有重置任何内容。</translation>
    </message>
    <message>
        <source>The key will press Win+R, type the download address and press Enter into whatever window has the focus when it is pressed. Assign it?</source>
        <translation>按下此键时，它会按 Win+R、输入下载地址并按 Enter 键，输入到当时拥有焦点的任何窗口中。是否分配？</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>分配</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The keyboard did not take the change.</source>
        <translation>键盘未接受该更改。</translation>
    </message>
    <message>
        <source>The keyboard did not take every macro; its keys play the ones it had.</source>
        <translation>键盘未接受全部宏；其按键仍播放原来的宏。</translation>
    </message>
    <message>
        <source>The keyboard did not take the Fn and right Windows key setting.</source>
        <translation>键盘未接受 Fn 和右 Windows 键的设置。</translation>
    </message>
    <message>
        <source>The keyboard did not take the keyboard mode; it keeps the one it had.</source>
        <translation>键盘未接受该键盘模式；保留原来的模式。</translation>
    </message>
    <message>
        <source>The keys could not be read from the keyboard: the Fn and right Windows keys stay where they are.</source>
        <translation>无法从键盘读取按键：Fn 和右 Windows 键保持原位。</translation>
    </message>
</context>
<context>
    <name>QuarilN5</name>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>QuarilR7RGB</name>
    <message>
        <source>Blueprint</source>
        <translation>按键图</translation>
    </message>
    <message>
        <source>Calculator</source>
        <translation>计算器</translation>
    </message>
    <message>
        <source>Call KELM</source>
        <translation>呼出 KELM</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>KELM Download</source>
        <translation>KELM 下载</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>保留</translation>
    </message>
    <message>
        <source>Launch</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>媒体</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>我的电脑</translation>
    </message>
    <message>
        <source>Next Track</source>
        <translation>下一曲</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>No key was recorded: nothing was saved.</source>
        <translation>没有录制任何按键：未保存任何内容。</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Open Media Player</source>
        <translation>打开媒体播放器</translation>
    </message>
    <message>
        <source>Open Other Player</source>
        <translation>打开其他播放器</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>播放/暂停</translation>
    </message>
    <message>
        <source>Previous Track</source>
        <translation>上一曲</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Profile Cycle</source>
        <translation>配置循环</translation>
    </message>
    <message>
        <source>Profile Down</source>
        <translation>上一个配置</translation>
    </message>
    <message>
        <source>Profile Up</source>
        <translation>下一个配置</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重新启动</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Run Application or File</source>
        <translation>运行程序或文件</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Show/Hide Desktop</source>
        <translation>显示/隐藏桌面</translation>
    </message>
    <message>
        <source>Shut Down</source>
        <translation>关机</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>待机</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>The keyboard&apos;s macro memory is damaged. Reset the keyboard to its factory settings?</source>
        <translation>键盘的宏存储已损坏。是否将键盘恢复为出厂设置？</translation>
    </message>
    <message>
        <source>The key tables could not be read from the keyboard: no macro is written until they are. Plug the keyboard in again.</source>
        <translation>无法从键盘读取按键表：在读取成功之前不会写入任何宏。请重新插入键盘。</translation>
    </message>
    <message>
        <source>Volume Down</source>
        <translation>音量减</translation>
    </message>
    <message>
        <source>Volume Up</source>
        <translation>音量加</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>网站</translation>
    </message>
    <message>
        <source>Win</source>
        <translation>Win</translation>
    </message>
    <message>
        <source>Windows Key</source>
        <translation>Windows 键</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
</context>
<context>
    <name>QuarilR7RGBProfile</name>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Macro space is not enough.</source>
        <translation>宏空间不足。</translation>
    </message>
    <message>
        <source>Macro file is not compatible.</source>
        <translation>宏文件不兼容。</translation>
    </message>
    <message>
        <source>The file is not compatible.</source>
        <translation>该文件不兼容。</translation>
    </message>
    <message>
        <source>The profile could not be written to the keyboard.</source>
        <translation>无法把配置写入键盘。</translation>
    </message>
    <message>
        <source>%1 was loaded but for the macro of %2: the keyboard&apos;s macro memory has no room for it, and the key keeps its definition.</source>
        <translation>%1 已载入，但 %2 的宏未载入：键盘的宏存储空间不足，该键保留原来的定义。</translation>
    </message>
</context>
<context>
    <name>QuarilR7RGBUI</name>
    <message>
        <source>Picture %1 was written to the keyboard.</source>
        <translation>图片 %1 已写入键盘。</translation>
    </message>
    <message>
        <source>The keyboard did not take the change.</source>
        <translation>键盘没有接受这项更改。</translation>
    </message>
    <message>
        <source>%1% of macro space is used.</source>
        <translation>宏空间已使用 %1%。</translation>
    </message>
    <message>
        <source>%1 is detected, we do firmware upgrade, press OK to continue.</source>
        <translation>检测到 %1，需要升级固件，请按确定继续。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>DOR Files(*.dor)</source>
        <translation>DOR 文件(*.dor)</translation>
    </message>
    <message>
        <source>Do not start updating firmware while any other devices are updating... devices may become disabled.</source>
        <translation>其他设备正在升级时请勿开始升级固件……设备可能会被禁用。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Read File</source>
        <translation>读取文件</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>The keyboard did not take the lighting effect.</source>
        <translation>键盘没有接受这个灯光效果。</translation>
    </message>
    <message>
        <source>The keyboard took the colour but did not answer when asked for it.</source>
        <translation>键盘已接受这个颜色，但询问时没有回应。</translation>
    </message>
    <message>
        <source>The keyboard did not give picture %1.</source>
        <translation>键盘没有给出图片 %1。</translation>
    </message>
</context>
<context>
    <name>QuarilRGB</name>
    <message>
        <source>The key tables could not be read from the keyboard: no macro is written until they are. Plug the keyboard in again.</source>
        <translation>无法从键盘读取按键表：在读取成功之前不会写入任何宏。请重新插入键盘。</translation>
    </message>
</context>
<context>
    <name>QuarilRGBMain</name>
    <message>
        <source>Keys</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>Macros</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Lighting</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>Notices</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Timers</source>
        <translation>计时器</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>键盘</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
</context>
<context>
    <name>QuarilRGBProfile</name>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Macro space is not enough.</source>
        <translation>宏空间不足。</translation>
    </message>
    <message>
        <source>Macro file is not compatible.</source>
        <translation>宏文件不兼容。</translation>
    </message>
    <message>
        <source>The file is not compatible.</source>
        <translation>该文件不兼容。</translation>
    </message>
    <message>
        <source>The profile could not be written to the keyboard.</source>
        <translation>无法把配置写入键盘。</translation>
    </message>
    <message>
        <source>%1 was loaded but for the macro of %2: the keyboard&apos;s macro memory has no room for it, and the key keeps its definition.</source>
        <translation>%1 已载入，但 %2 的宏未载入：键盘的宏存储空间不足，该键保留原来的定义。</translation>
    </message>
</context>
<context>
    <name>QuarilRGBUI</name>
    <message>
        <source>Picture %1 was written to the keyboard.</source>
        <translation>图片 %1 已写入键盘。</translation>
    </message>
    <message>
        <source>%1% of macro space is used.</source>
        <translation>宏空间已使用 %1%。</translation>
    </message>
    <message>
        <source>The keyboard did not take the lighting effect.</source>
        <translation>键盘没有接受这个灯光效果。</translation>
    </message>
    <message>
        <source>The keyboard took the colour but did not answer when asked for it.</source>
        <translation>键盘已接受这个颜色，但询问时没有回应。</translation>
    </message>
    <message>
        <source>The keyboard did not give picture %1.</source>
        <translation>键盘没有给出图片 %1。</translation>
    </message>
    <message>
        <source>The keyboard did not take the change.</source>
        <translation>键盘没有接受这项更改。</translation>
    </message>
    <message>
        <source>The keyboard did not take the consecutive key presses setting.</source>
        <translation>键盘没有接受连续按键设置。</translation>
    </message>
    <message>
        <source>The keyboard did not take every macro; its keys play the ones it had.</source>
        <translation>键盘未接受全部宏；其按键仍播放原来的宏。</translation>
    </message>
    <message>
        <source>The keyboard did not take the Fn and right Windows key setting.</source>
        <translation>键盘未接受 Fn 和右 Windows 键的设置。</translation>
    </message>
    <message>
        <source>The keyboard did not take the reset: %1 is not back to its defaults.</source>
        <translation>键盘未接受重置：%1 未恢复为默认设置。</translation>
    </message>
</context>
<context>
    <name>SettingsCheck</name>
    <message>
        <source>Some settings held values the program cannot use and were set back: %1.</source>
        <translation>部分设置含有程序无法使用的值，已恢复：%1。</translation>
    </message>
</context>
<context>
    <name>SensorPage</name>
    <message>
        <source>DPI Stages</source>
        <translation>DPI 档位</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>传感器</translation>
    </message>
    <message>
        <source>Polling rate</source>
        <translation>回报率</translation>
    </message>
    <message>
        <source>Lift-off distance</source>
        <translation>静默高度</translation>
    </message>
    <message>
        <source>Straight-path correction</source>
        <translation>直线修正</translation>
    </message>
    <message>
        <source>Pointer</source>
        <translation>指针</translation>
    </message>
    <message>
        <source>Pointer speed</source>
        <translation>指针速度</translation>
    </message>
    <message>
        <source>Enhanced pointer precision</source>
        <translation>提高指针精确度</translation>
    </message>
    <message>
        <source>Double-click speed</source>
        <translation>双击速度</translation>
    </message>
    <message>
        <source>Wheel scroll lines</source>
        <translation>滚轮滚动行数</translation>
    </message>
</context>
<context>
    <name>SoundEditorPanel</name>
    <message>
        <source>Sounds</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>No sound file chosen</source>
        <translation>未选择声音文件</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>From the start</source>
        <translation>从头开始</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>停止录制</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录制</translation>
    </message>
    <message>
        <source>Save into the chosen file</source>
        <translation>保存到所选文件</translation>
    </message>
    <message>
        <source>Microphone volume</source>
        <translation>麦克风音量</translation>
    </message>
</context>
<context>
    <name>KeyStatisticsPage</name>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>Distance in</source>
        <translation>距离单位</translation>
    </message>
    <message>
        <source>kilometres</source>
        <translation>公里</translation>
    </message>
    <message>
        <source>miles</source>
        <translation>英里</translation>
    </message>
    <message>
        <source>Start counting again</source>
        <translation>重新开始计数</translation>
    </message>
    <message>
        <source>unavailable</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>reading</source>
        <translation>读取中</translation>
    </message>
    <message>
        <source>%1 miles</source>
        <translation>%1 英里</translation>
    </message>
    <message>
        <source>%1 km</source>
        <translation>%1 公里</translation>
    </message>
    <message>
        <source>%1 in</source>
        <translation>%1 英寸</translation>
    </message>
    <message>
        <source>%1 cm</source>
        <translation>%1 厘米</translation>
    </message>
    <message>
        <source>R-Win</source>
        <translation>右 Win</translation>
    </message>
    <message>
        <source>Extra key %1</source>
        <translation>附加键 %1</translation>
    </message>
    <message>
        <source>Key code %1</source>
        <translation>键码 %1</translation>
    </message>
    <message>
        <source>Key presses</source>
        <translation>按键次数</translation>
    </message>
    <message>
        <source>Presses of the main keys</source>
        <translation>主键区按键次数</translation>
    </message>
    <message>
        <source>Presses of the extra keys</source>
        <translation>附加键按键次数</translation>
    </message>
    <message>
        <source>Key presses since the last reset</source>
        <translation>上次重置以来的按键次数</translation>
    </message>
    <message>
        <source>Main keys since the last reset</source>
        <translation>上次重置以来的主键区次数</translation>
    </message>
    <message>
        <source>Extra keys since the last reset</source>
        <translation>上次重置以来的附加键次数</translation>
    </message>
    <message>
        <source>Travel of the fingers</source>
        <translation>手指移动距离</translation>
    </message>
    <message>
        <source>Most keys held down at once</source>
        <translation>同时按住的最多键数</translation>
    </message>
    <message>
        <source>Widest spread of keys held at once</source>
        <translation>同时按住的键的最大跨度</translation>
    </message>
    <message>
        <source>Keyboard statistics byte 4</source>
        <translation>键盘统计字节 4</translation>
    </message>
    <message>
        <source>Keyboard statistics byte 5</source>
        <translation>键盘统计字节 5</translation>
    </message>
    <message>
        <source>Keyboard statistics byte 7</source>
        <translation>键盘统计字节 7</translation>
    </message>
    <message>
        <source>Key travel figure (twice the keyboard&apos;s byte)</source>
        <translation>键程数值（键盘字节的两倍）</translation>
    </message>
    <message>
        <source>Presses of the designated keys</source>
        <translation>指定键的按键次数</translation>
    </message>
    <message>
        <source>Presses of each designated key</source>
        <translation>每个指定键的按键次数</translation>
    </message>
    <message>
        <source>Presses of each key</source>
        <translation>每个键的按键次数</translation>
    </message>
    <message>
        <source>No key is designated: choose them on the Keyboard page.</source>
        <translation>未指定任何键：请在键盘页中选择。</translation>
    </message>
</context>
<context>
    <name>StatisticsView</name>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>Distance in</source>
        <translation>距离单位</translation>
    </message>
    <message>
        <source>kilometres</source>
        <translation>公里</translation>
    </message>
    <message>
        <source>miles</source>
        <translation>英里</translation>
    </message>
    <message>
        <source>Start counting again</source>
        <translation>重新开始计数</translation>
    </message>
    <message>
        <source>Statistics service</source>
        <translation>统计服务</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>记住我</translation>
    </message>
    <message>
        <source>Log in automatically</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>%1: level %2, %3 points</source>
        <translation>%1：等级 %2，%3 分</translation>
    </message>
</context>
<context>
    <name>TimerEditor</name>
    <message>
        <source>A timer starts when you press the key or button you give it on the Notices page.</source>
        <translation>在“提示”页把计时器交给一个按键或按钮，按下它即开始计时。</translation>
    </message>
    <message>
        <source>No sound chosen</source>
        <translation>未选择声音</translation>
    </message>
    <message>
        <source>Timers</source>
        <translation>计时器</translation>
    </message>
    <message>
        <source>No timer file chosen</source>
        <translation>未选择计时器文件</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>天</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>小时</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Alarm sound</source>
        <translation>闹铃声音</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>上</translation>
    </message>
    <message>
        <source>Top right</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>右下</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>字体大小</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>Extra large</source>
        <translation>特大</translation>
    </message>
    <message>
        <source>Notice before the alarm</source>
        <translation>闹铃前提示</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分</translation>
    </message>
    <message>
        <source>s</source>
        <translation>秒</translation>
    </message>
</context>
<context>
    <name>Tolm</name>
    <message>
        <source>The on-the-fly recording was ended: %1</source>
        <translation>即时录制已结束：%1</translation>
    </message>
    <message>
        <source>The recorded macro was not kept, so no key got it: %1</source>
        <translation>录制的宏未能保存，没有按键获得它：%1</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
</context>
<context>
    <name>TolmLiteKeyPage</name>
    <message>
        <source>%1 does only what it always does.</source>
        <translation>%1 只执行它原有的功能。</translation>
    </message>
    <message>
        <source>Choose a macro file first.</source>
        <translation>请先选择一个宏文件。</translation>
    </message>
    <message>
        <source>%1 plays %2.</source>
        <translation>%1 播放 %2。</translation>
    </message>
    <message>
        <source>The macro file %1 was not found; %2 was not changed.</source>
        <translation>找不到宏文件 %1；%2 没有更改。</translation>
    </message>
    <message>
        <source>Key Assignment</source>
        <translation>按键设置</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>Click a key</source>
        <translation>点击一个按键</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>当前</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Once, a press stops it</source>
        <translation>一次，再按一下停止</translation>
    </message>
    <message>
        <source>Several times</source>
        <translation>多次</translation>
    </message>
    <message>
        <source>Until pressed again</source>
        <translation>直到再次按下</translation>
    </message>
    <message>
        <source>While held</source>
        <translation>按住时</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>指定</translation>
    </message>
</context>
<context>
    <name>TolmLiteProfile</name>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>无法读取它</translation>
    </message>
    <message>
        <source>it is not a whole profile of this keyboard</source>
        <translation>它不是此键盘的完整配置文件</translation>
    </message>
    <message>
        <source>key %1 has a function this keyboard does not have</source>
        <translation>按键 %1 的功能是此键盘没有的</translation>
    </message>
    <message>
        <source>the macro of key %1 is outside the program&apos;s macro folder</source>
        <translation>按键 %1 的宏不在程序的宏文件夹内</translation>
    </message>
    <message>
        <source>the sound of key %1 is outside the program&apos;s sound folder</source>
        <translation>按键 %1 的声音不在程序的声音文件夹内</translation>
    </message>
    <message>
        <source>the countdown of key %1 is outside the program&apos;s timer folder</source>
        <translation>按键 %1 的倒计时不在程序的计时文件夹内</translation>
    </message>
</context>
<context>
    <name>TolmLiteUI</name>
    <message>
        <source>%1 was not loaded: %2. Nothing was changed.</source>
        <translation>%1 没有载入：%2。没有更改任何内容。</translation>
    </message>
</context>
<context>
    <name>TolmUI</name>
    <message>
        <source>There is something wrong with the USB-port, please try another one.</source>
        <translation>USB 端口有问题，请换一个端口。</translation>
    </message>
    <message>
        <source>The keyboard did not take every macro; its keys play the ones it had.</source>
        <translation>键盘未接受全部宏；其按键仍播放原来的宏。</translation>
    </message>
    <message>
        <source>The keyboard did not take the keyboard mode; it keeps the one it had.</source>
        <translation>键盘未接受该键盘模式；保留原来的模式。</translation>
    </message>
    <message>
        <source>The keyboard did not take the reset: %1 is not back to its defaults.</source>
        <translation>键盘未接受重置：%1 未恢复为默认设置。</translation>
    </message>
    <message>
        <source>The keyboard did not take the change.</source>
        <translation>键盘未接受该更改。</translation>
    </message>
    <message>
        <source>The keyboard did not answer; its keyboard mode was not changed.</source>
        <translation>键盘没有回应；其键盘模式未更改。</translation>
    </message>
    <message>
        <source>The keyboard did not take the colour: the lighting stays as it was.</source>
        <translation>键盘未接受该颜色：灯光保持原样。</translation>
    </message>
    <message>
        <source>The keyboard did not take the lighting mode: it stays as it was.</source>
        <translation>键盘未接受该灯光模式：灯光模式保持原样。</translation>
    </message>
    <message>
        <source>The colours could not be read from the keyboard: %1 is not reset until they are. Plug the keyboard in again.</source>
        <translation>无法从键盘读取颜色：在读取成功之前不会重置 %1。请重新插入键盘。</translation>
    </message>
    <message>
        <source>The colours could not be read from the keyboard: no colour is changed until they are. Plug the keyboard in again.</source>
        <translation>无法从键盘读取颜色：在读取成功之前不会更改任何颜色。请重新插入键盘。</translation>
    </message>
    <message>
        <source>The key press counters could not be read; nothing was reset.</source>
        <translation>无法读取按键计数；没有重置任何内容。</translation>
    </message>
    <message>
        <source>This will require %1 to be unplug/replugged-in and may take several seconds. Do you want to continue?</source>
        <translation>这需要重新插拔 %1，可能需要几秒钟。是否继续？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>VellinLiteMain</name>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Breathing, fast</source>
        <translation>呼吸，快</translation>
    </message>
    <message>
        <source>Breathing, slow</source>
        <translation>呼吸，慢</translation>
    </message>
    <message>
        <source>Always on</source>
        <translation>常亮</translation>
    </message>
    <message>
        <source>Factory lighting (all profiles)</source>
        <translation>出厂灯光（所有配置）</translation>
    </message>
</context>
<context>
    <name>VellinLitePerformance</name>
    <message>
        <source>Distance unit</source>
        <translation>距离单位</translation>
    </message>
    <message>
        <source>Metres</source>
        <translation>米</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>英尺</translation>
    </message>
</context>
<context>
    <name>VellinLiteProfile</name>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>The keys of the %1 could not be read, so none was changed. Connect the mouse again and retry.</source>
        <translation>无法读取 %1 的按键，因此没有更改任何按键。请重新连接鼠标后重试。</translation>
    </message>
</context>
<context>
    <name>VersionCheck</name>
    <message>
        <source>No answer came from the download host.</source>
        <translation>下载服务器没有回应。</translation>
    </message>
    <message>
        <source>No newer version is available.</source>
        <translation>没有更新的版本。</translation>
    </message>
    <message>
        <source>A message box stayed open.</source>
        <translation>有一个消息框一直未关闭。</translation>
    </message>
</context>
<context>
    <name>Widget</name>
    <message>
        <source>The alarm sounds could not be put in the sound folder: %1</source>
        <translation>无法把闹钟声音放入声音文件夹：%1</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>打开(&amp;O)</translation>
    </message>
    <message>
        <source>Mi&amp;nimize</source>
        <translation>最小化(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>BRELLIC KELM</source>
        <translation>BRELLIC KELM</translation>
    </message>
    <message>
        <source>When two identical devices are connected, KELM program errors may occur.</source>
        <translation>连接两个相同的设备时，KELM 程序可能会出错。</translation>
    </message>
    <message>
        <source>%1&apos;s driver is not installed. Do you want to download Driver Installer?</source>
        <translation>%1 的驱动程序没有安装。是否下载驱动安装程序？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>%1&apos;s driver does not support this OS version.</source>
        <translation>%1 的驱动程序不支持此操作系统版本。</translation>
    </message>
    <message>
        <source>The changes of %1 could not be saved.</source>
        <translation>无法保存 %1 的更改。</translation>
    </message>
    <message>
        <source>KELM is still running. To quit please click this icon and select Quit</source>
        <translation>KELM 仍在运行。要退出，请点击此图标并选择“退出”。</translation>
    </message>
</context>
<context>
    <name>korvoRGB</name>
    <message>
        <source>Every change is written to the mouse at once. Apply writes the whole profile and its macros again.</source>
        <translation>每项更改都会立即写入鼠标。“应用”会再次写入整个配置及其宏。</translation>
    </message>
    <message>
        <source>Settings reach the mouse as soon as they are changed.
Apply writes the macros whose files changed and says whether the mouse took them.</source>
        <translation>设置一经更改即写入鼠标。
“应用”写入文件已更改的宏，并告知鼠标是否接受。</translation>
    </message>
    <message>
        <source>Active profile</source>
        <translation>当前配置</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Some macros could not be written: the device did not take them.</source>
        <translation>部分宏未能写入：设备未接受。</translation>
    </message>
    <message>
        <source>Settings written to the device.</source>
        <translation>设置已写入设备。</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>Macros</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Performance</source>
        <translation>性能</translation>
    </message>
    <message>
        <source>Lighting</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>Notices</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Timers</source>
        <translation>计时器</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>A profile's name</source>
        <translation>配置名称</translation>
    </message>
    <message>
        <source>Profile change</source>
        <translation>配置切换</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Notices</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Headset</source>
        <translation>耳机</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Keyboard layout</source>
        <translation>键盘布局</translation>
    </message>
    <message>
        <source>Background picture</source>
        <translation>背景图片</translation>
    </message>
    <message>
        <source>Save changes automatically when leaving</source>
        <translation>退出时自动保存更改</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>字体大小</translation>
    </message>
    <message>
        <source>Show a sample notice</source>
        <translation>显示示例提示</translation>
    </message>
    <message>
        <source>English (US)</source>
        <translation>英语（美国）</translation>
    </message>
    <message>
        <source>English (UK)</source>
        <translation>英语（英国）</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德语</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法语</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>西班牙语</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>俄语</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韩语</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日语</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>Steel</source>
        <translation>钢灰</translation>
    </message>
    <message>
        <source>Carbon</source>
        <translation>碳黑</translation>
    </message>
    <message>
        <source>Plain</source>
        <translation>素色</translation>
    </message>
    <message>
        <source>DPI change</source>
        <translation>DPI 切换</translation>
    </message>
    <message>
        <source>Sensitivity change</source>
        <translation>灵敏度切换</translation>
    </message>
    <message>
        <source>Volume change</source>
        <translation>音量调节</translation>
    </message>
    <message>
        <source>Profile 1</source>
        <translation>配置 1</translation>
    </message>
    <message>
        <source>This is how notices look.</source>
        <translation>提示的样子如此。</translation>
    </message>
</context>
<context>
    <name>SoundsTab</name>
    <message>
        <source>Sound files</source>
        <translation>声音文件</translation>
    </message>
</context>
<context>
    <name>msgBox</name>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Don&apos;t save</source>
        <translation>不保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>未保存的更改</translation>
    </message>
    <message>
        <source>Two identical devices</source>
        <translation>两个相同的设备</translation>
    </message>
    <message>
        <source>Firmware update</source>
        <translation>固件更新</translation>
    </message>
    <message>
        <source>KELM</source>
        <translation>KELM</translation>
    </message>
    <message>
        <source>Some settings have not been saved yet. Do you want to save them before leaving?</source>
        <translation>部分设置尚未保存。离开前要保存吗？</translation>
    </message>
    <message>
        <source>The device application asks for your confirmation. Do you want to go on?</source>
        <translation>设备程序请求您确认。是否继续？</translation>
    </message>
    <message>
        <source>Do you want to disable this key?</source>
        <translation>要禁用此按键吗？</translation>
    </message>
    <message>
        <source>When two identical devices are connected, KELM program errors may occur. Please connect only one of them.</source>
        <translation>连接两个相同的设备时，KELM 程序可能出错。请只连接其中一个。</translation>
    </message>
    <message>
        <source>Do you want to disable this timer?</source>
        <translation>要禁用此计时器吗？</translation>
    </message>
    <message>
        <source>Keep the device connected until the update has finished.</source>
        <translation>更新完成前请保持设备连接。</translation>
    </message>
    <message>
        <source>Always save changes when leaving</source>
        <translation>离开时总是保存更改</translation>
    </message>
</context>
<context>
    <name>osd</name>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
</context>
<context>
    <name>progressBox</name>
    <message>
        <source>Download finished</source>
        <translation>下载完成</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>正在下载...</translation>
    </message>
</context>
<context>
    <name>tolmEssential</name>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Macros, key sounds and key timers run on this computer; the keys keep their own effect.</source>
        <translation>宏、按键声音和按键计时器在这台电脑上运行；按键保留其原有功能。</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>Macros</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Notices</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Timers</source>
        <translation>计时器</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Versions</source>
        <translation>版本</translation>
    </message>
</context>
<context>
    <name>MousePageWindow</name>
    <message>
        <source>The mouse did not take the polling rate; it keeps the one it had.</source>
        <translation>鼠标未接受该回报率；保留原来的回报率。</translation>
    </message>
</context>
<context>
    <name>DraskFileStream</name>
    <message>
        <source>The profile could not be written to the mouse; nothing was changed.</source>
        <translation>无法将配置文件写入鼠标；没有更改任何内容。</translation>
    </message>
    <message>
        <source>The profile was written to the mouse only in part: the mouse may hold some of the file. Connect the mouse again and retry.</source>
        <translation>配置文件仅部分写入鼠标：鼠标可能保存了文件的一部分。请重新连接鼠标后重试。</translation>
    </message>
</context>
<context>
    <name>DraskDesignUI</name>
    <message>
        <source>The mouse did not take the DPI setting; it keeps the one it had.</source>
        <translation>鼠标未接受该 DPI 设置；保留原来的设置。</translation>
    </message>
    <message>
        <source>The mouse did not take the macro; the key keeps its function.</source>
        <translation>鼠标未接受该宏；该键保留原来的功能。</translation>
    </message>
    <message>
        <source>The mouse did not take the reset: %1 is not back to its defaults.</source>
        <translation>鼠标未接受重置：%1 未恢复为默认设置。</translation>
    </message>
    <message>
        <source>%1 could not be read from the mouse, so it was not reset. Connect the mouse again and retry.</source>
        <translation>无法从鼠标读取 %1，因此未重置。请重新连接鼠标后重试。</translation>
    </message>
    <message>
        <source>The mouse did not answer whether it took DPI stage %1; the page shows the stage it last reported.</source>
        <translation>鼠标没有回应是否已接受 DPI 档位 %1；页面显示它最后报告的档位。</translation>
    </message>
    <message>
        <source>The mouse did not answer whether it took DPI stage %1, so the stage it is on is not known.</source>
        <translation>鼠标没有回应是否已接受 DPI 档位 %1，因此不知道它当前处于哪个档位。</translation>
    </message>
    <message>
        <source>The mouse did not switch the lift-off distance off; it keeps the one it had.</source>
        <translation>鼠标未关闭静默高度；保留原来的静默高度。</translation>
    </message>
    <message>
        <source>The mouse did not switch the lift-off distance on; it keeps the one it had.</source>
        <translation>鼠标未开启静默高度；保留原来的静默高度。</translation>
    </message>
    <message>
        <source>The mouse did not take the colour; it keeps the one it had.</source>
        <translation>鼠标未接受该颜色；保留原来的颜色。</translation>
    </message>
    <message>
        <source>The mouse did not take the key; it keeps its function.</source>
        <translation>鼠标未接受该按键设置；该键保留原来的功能。</translation>
    </message>
    <message>
        <source>The mouse took the key's own function, then did not answer: it may no longer be connected.</source>
        <translation>鼠标已接受该键的原有功能，但随后没有回应：它可能已断开连接。</translation>
    </message>
    <message>
        <source>The mouse took the key's new function, then did not answer: it may no longer be connected.</source>
        <translation>鼠标已接受该键的新功能，但随后没有回应：它可能已断开连接。</translation>
    </message>
    <message>
        <source>The mouse did not take the lift-off distance; it keeps the one it had.</source>
        <translation>鼠标未接受该静默高度；保留原来的静默高度。</translation>
    </message>
    <message>
        <source>The mouse did not take the reset.</source>
        <translation>鼠标未接受重置。</translation>
    </message>
    <message>
        <source>The mouse did not take the straight-path correction; it keeps the one it had.</source>
        <translation>鼠标未接受该直线修正设置；保留原来的设置。</translation>
    </message>
    <message>
        <source>The mouse shows the new colour.</source>
        <translation>鼠标已显示新颜色。</translation>
    </message>
    <message>
        <source>The mouse took the new colour, then did not answer: it may no longer be connected.</source>
        <translation>鼠标已接受新颜色，但随后没有回应：它可能已断开连接。</translation>
    </message>
</context>
<context>
    <name>DraskUI</name>
    <message>
        <source>The mouse did not take every macro; its keys play the ones it had.</source>
        <translation>鼠标未接受全部宏；其按键仍播放原来的宏。</translation>
    </message>
    <message>
        <source>The mouse did not take the lighting mode; it keeps the one it had.</source>
        <translation>鼠标未接受该灯光模式；保留原来的灯光模式。</translation>
    </message>
    <message>
        <source>The mouse did not take the polling rate; it keeps the one it had.</source>
        <translation>鼠标未接受该回报率；保留原来的回报率。</translation>
    </message>
    <message>
        <source>The mouse did not take the reset; its counters stay as they were.</source>
        <translation>鼠标未接受重置；其计数保持不变。</translation>
    </message>
    <message>
        <source>The mouse did not answer when its counters were read; the page shows the ones read last.</source>
        <translation>读取计数时鼠标没有回应；页面显示的是上次读取的计数。</translation>
    </message>
    <message>
        <source>The mouse&apos;s usage record could not be read; nothing was reset.</source>
        <translation>无法读取鼠标的使用记录；没有重置任何内容。</translation>
    </message>
</context>
<context>
    <name>VellinLiteUI</name>
    <message>
        <source>The mouse did not take every macro; its keys play the ones it had.</source>
        <translation>鼠标未接受全部宏；其按键仍播放原来的宏。</translation>
    </message>
    <message>
        <source>The mouse did not take the lighting mode; it keeps the one it had.</source>
        <translation>鼠标未接受该灯光模式；保留原来的灯光模式。</translation>
    </message>
</context>
<context>
    <name>KorvoRGBQ7</name>
    <message>
        <source>The mouse could not be read when it was connected, so nothing was changed. Connect it again; once it is read, it can be changed.</source>
        <translation>连接鼠标时无法读取鼠标，因此没有更改任何内容。请重新连接；读取成功后即可更改。</translation>
    </message>
</context>
<context>
    <name>KorvoRGBQ7UI</name>
    <message>
        <source>The mouse did not take every macro; its keys play the ones it had.</source>
        <translation>鼠标未接受全部宏；其按键仍播放原来的宏。</translation>
    </message>
    <message>
        <source>The mouse did not take the DPI setting; it keeps the one it had.</source>
        <translation>鼠标未接受该 DPI 设置；保留原来的设置。</translation>
    </message>
    <message>
        <source>The mouse did not take the DPI stage; it keeps the one it had.</source>
        <translation>鼠标未接受该 DPI 档位；保留原来的档位。</translation>
    </message>
    <message>
        <source>The mouse did not take the key&apos;s new function.</source>
        <translation>鼠标未接受该键的新功能。</translation>
    </message>
    <message>
        <source>The mouse did not take the lighting change; the lighting stays as the mouse has it.</source>
        <translation>鼠标未接受该灯光更改；灯光保持鼠标当前的状态。</translation>
    </message>
    <message>
        <source>The mouse did not take the macro; the key keeps its function.</source>
        <translation>鼠标未接受该宏；该键保留原来的功能。</translation>
    </message>
    <message>
        <source>The mouse did not take the reset: %1 is not back to its defaults.</source>
        <translation>鼠标未接受重置：%1 未恢复为默认设置。</translation>
    </message>
    <message>
        <source>The mouse did not take the DPI LED setting; it keeps the one it had.</source>
        <translation>鼠标未接受该 DPI 指示灯设置；保留原来的设置。</translation>
    </message>
    <message>
        <source>The mouse did not take the LED setting; it keeps the one it had.</source>
        <translation>鼠标未接受该指示灯设置；保留原来的设置。</translation>
    </message>
    <message>
        <source>The mouse switched profiles but did not take the profile&apos;s polling rate.</source>
        <translation>鼠标已切换配置文件，但未接受该配置文件的回报率。</translation>
    </message>
</context>
<context>
    <name>KorvoRGBUI</name>
    <message>
        <source>The mouse did not take every macro; its keys play the ones it had.</source>
        <translation>鼠标未接受全部宏；其按键仍播放原来的宏。</translation>
    </message>
    <message>
        <source>The mouse did not take the DPI setting; it keeps the one it had.</source>
        <translation>鼠标未接受该 DPI 设置；保留原来的设置。</translation>
    </message>
    <message>
        <source>The mouse did not take the DPI stage; it keeps the one it had.</source>
        <translation>鼠标未接受该 DPI 档位；保留原来的档位。</translation>
    </message>
    <message>
        <source>The mouse did not take the key&apos;s new function.</source>
        <translation>鼠标未接受该键的新功能。</translation>
    </message>
    <message>
        <source>The mouse did not take the lighting change; the lighting stays as the mouse has it.</source>
        <translation>鼠标未接受该灯光更改；灯光保持鼠标当前的状态。</translation>
    </message>
    <message>
        <source>The mouse did not take the reset: %1 is not back to its defaults.</source>
        <translation>鼠标未接受重置：%1 未恢复为默认设置。</translation>
    </message>
    <message>
        <source>The mouse did not take the logo setting; it keeps the one it had.</source>
        <translation>鼠标未接受该标志灯设置；保留原来的设置。</translation>
    </message>
</context>
<context>
    <name>TolmProfile</name>
    <message>
        <source>The keyboard did not take the change: the key keeps its definition.</source>
        <translation>键盘未接受该更改：该键保留原来的定义。</translation>
    </message>
    <message>
        <source>The key tables could not be read from the keyboard: the profile is not exported until they are. Plug the keyboard in again.</source>
        <translation>无法从键盘读取按键表：在读取成功之前不会导出配置文件。请重新插入键盘。</translation>
    </message>
    <message>
        <source>The keyboard did not take the profile&apos;s lighting and values.</source>
        <translation>键盘未接受该配置文件的灯光和数值。</translation>
    </message>
</context>
</TS>
