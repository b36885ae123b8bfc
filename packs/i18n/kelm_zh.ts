<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>main</name>
    <message><source>Minimize</source><translation>最小化</translation></message>
    <message><source>Options</source><translation>选项</translation></message>
    <message><source>Notices</source><translation>提示</translation></message>
    <message><source>Headset</source><translation>耳机</translation></message>
    <message><source>Sounds</source><translation>声音</translation></message>
    <message><source>Language</source><translation>语言</translation></message>
    <message><source>Keyboard layout</source><translation>键盘布局</translation></message>
    <message><source>Background picture</source><translation>背景图片</translation></message>
    <message><source>Save changes automatically when leaving</source><translation>退出时自动保存更改</translation></message>
    <message><source>Apply</source><translation>应用</translation></message>
    <message><source>Colour</source><translation>颜色</translation></message>
    <message><source>Position</source><translation>位置</translation></message>
    <message><source>Font size</source><translation>字体大小</translation></message>
    <message><source>Show a sample notice</source><translation>显示示例提示</translation></message>
</context>
<context>
    <name>DeviceList</name>
    <message><source>Devices</source><translation>设备</translation></message>
    <message><source>No supported device is connected.</source><translation>没有连接支持的设备。</translation></message>
    <message><source>Mouse</source><translation>鼠标</translation></message>
    <message><source>Keyboard</source><translation>键盘</translation></message>
    <message><source>Headset</source><translation>耳机</translation></message>
</context>
<context>
    <name>msgBox</name>
    <message><source>Ok</source><translation>确定</translation></message>
    <message><source>Yes</source><translation>是</translation></message>
    <message><source>No</source><translation>否</translation></message>
    <message><source>Save</source><translation>保存</translation></message>
    <message><source>Don&apos;t save</source><translation>不保存</translation></message>
    <message><source>Cancel</source><translation>取消</translation></message>
</context>
<context>
    <name>osd</name>
    <message><source>Volume</source><translation>音量</translation></message>
</context>
<context>
    <name>KELM</name>
    <message><source>Yes</source><translation>是</translation></message>
    <message><source>No</source><translation>否</translation></message>
    <message><source>%1 is detected, do you want to download drivers?</source><translation>检测到 %1，是否下载驱动程序？</translation></message>
</context>
<context>
    <name>HeadsetPage</name>
    <message><source>No headset is connected.</source><translation>没有连接耳机。</translation></message>
    <message><source>Headset with the CM108AH chip</source><translation>使用 CM108AH 芯片的耳机</translation></message>
    <message><source>Headset with the CM108B chip</source><translation>使用 CM108B 芯片的耳机</translation></message>
    <message><source>Virtual speakers: %1</source><translation>虚拟扬声器：%1</translation></message>
    <message><source>Bass</source><translation>低音</translation></message>
    <message><source>Virtual sound</source><translation>虚拟声音</translation></message>
    <message><source>Environment</source><translation>环境</translation></message>
    <message><source>Room size</source><translation>房间大小</translation></message>
    <message><source>Off</source><translation>关</translation></message>
    <message><source>Equaliser</source><translation>均衡器</translation></message>
    <message><source>DSP view</source><translation>DSP 视图</translation></message>
    <message><source>%1 dB</source><translation>%1 dB</translation></message>
    <message><source>Band %1</source><translation>频段 %1</translation></message>
    <message><source>Curve name</source><translation>曲线名称</translation></message>
    <message><source>Save curve</source><translation>保存曲线</translation></message>
    <message><source>Remove curve</source><translation>删除曲线</translation></message>
    <message><source>Make default</source><translation>设为默认</translation></message>
    <message><source>Use default</source><translation>使用默认</translation></message>
    <message><source>Karaoke</source><translation>卡拉OK</translation></message>
    <message><source>Microphone effect</source><translation>麦克风效果</translation></message>
    <message><source>Echo</source><translation>回声</translation></message>
    <message><source>Voice changer</source><translation>变声</translation></message>
    <message><source>Echo level</source><translation>回声强度</translation></message>
    <message><source>Voice</source><translation>声音</translation></message>
    <message><source>Key shift</source><translation>变调</translation></message>
    <message><source>Vocal cancellation</source><translation>人声消除</translation></message>
    <message><source>S/PDIF output mode</source><translation>S/PDIF 输出模式</translation></message>
    <message><source>Speaker configuration</source><translation>扬声器配置</translation></message>
    <message><source>Spectrum</source><translation>频谱</translation></message>
    <message><source>Headphones</source><translation>耳机</translation></message>
    <message><source>Quad</source><translation>四声道</translation></message>
    <message><source>Stereo</source><translation>立体声</translation></message>
    <message><source>Surround</source><translation>环绕声</translation></message>
    <message><source>Loudness of each channel (0 to 100)</source><translation>各声道响度（0 到 100）</translation></message>
    <message><source>Loudness of each speaker (dB)</source><translation>各扬声器响度（dB）</translation></message>
    <message><source>Left</source><translation>左</translation></message>
    <message><source>Right</source><translation>右</translation></message>
    <message><source>Centre</source><translation>中置</translation></message>
    <message><source>Subwoofer</source><translation>低音炮</translation></message>
    <message><source>Left surround</source><translation>左环绕</translation></message>
    <message><source>Right surround</source><translation>右环绕</translation></message>
    <message><source>Left back</source><translation>左后</translation></message>
    <message><source>Right back</source><translation>右后</translation></message>
    <message><source>Virtual speakers</source><translation>虚拟扬声器</translation></message>
    <message><source>Breathing light</source><translation>呼吸灯</translation></message>
</context>
<context>
    <name>TimerEditor</name>
    <message><source>No sound chosen</source><translation>未选择声音</translation></message>
</context>
<context>
    <name>NoticeOptions</name>
    <message><source>No sound chosen</source><translation>未选择声音</translation></message>
    <message><source>No timer chosen</source><translation>未选择计时器</translation></message>
</context>
</TS>
