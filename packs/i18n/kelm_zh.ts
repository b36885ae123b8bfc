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
</TS>
