Pexscript v1.0
page
label(120,10,376,"A list of links, bulleted or numbered.")
label(120,30,376,"Empty rows give empty list items: delete them afterwards.")
label(120,68,60,"Heading:")
label(8,116,200,"Text of the link")
label(216,116,280,"Address")
label(8,284,120,"Open the links in:")
tbox("listheading","My favourite links",184,64,312,19)
tbox("text1","Example site",8,136,200,19)
tbox("url1","https://www.example.com/",216,136,280,19)
tbox("text2","",8,166,200,19)
tbox("url2","",216,166,280,19)
tbox("text3","",8,196,200,19)
tbox("url3","",216,196,280,19)
tbox("text4","",8,226,200,19)
tbox("url4","",216,226,280,19)
check("numbered",270,284,226,"Number the links","ol","ul")
list("target",130,284,120,64,"_self","_blank","_top")
image(8,8,96,96,"link_list.png")
html
<h2>listheading%</h2>
<numbered%>
<li><a href="url1%" target="target%">text1%</a></li>
<li><a href="url2%" target="target%">text2%</a></li>
<li><a href="url3%" target="target%">text3%</a></li>
<li><a href="url4%" target="target%">text4%</a></li>
</numbered%>
